/*
 * Rebuilds a text such as "3/12" when the connected dataset reports a move or a change of its
 * rows. setDataSet swaps the connections and refreshes at once; updateText passes the current
 * dataset to positionText, which also copes with having none.
 */
#include "platform/PositionLabel.h"

#include "platform/ClientDataSet.h"

#include <QMouseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

PositionLabel::PositionLabel(QWidget *parent) : QLabel(parent)
{
    updateText();
}

void PositionLabel::setDataSet(ClientDataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::currentChanged, this, &PositionLabel::updateText);
        connect(dataSet, &ClientDataSet::rowsReset, this, &PositionLabel::updateText);
        // Append and Insert move to a new row without moving the cursor.
        connect(dataSet, &ClientDataSet::afterScroll, this, [this] {
            if (m_dataSet && !m_dataSet->ControlsDisabled())
                updateText();
        });
        // QPointer is already null when this signal arrives, so the label falls back to "0/0".
        connect(dataSet, &QObject::destroyed, this, &PositionLabel::updateText);
    }
    updateText();
}

QString PositionLabel::positionText(const ClientDataSet *dataSet)
{
    if (!dataSet || !dataSet->active())
        return u"0/0"_s;
    const int count = dataSet->RecordCount();
    const int current = count == 0 ? 0 : std::max(dataSet->RecNo(), 0);
    return u"%1/%2"_s.arg(current).arg(count);
}

void PositionLabel::updateText()
{
    setText(positionText(m_dataSet));
}

void PositionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting the button go outside the label calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
