#pragma once

class ClientDataSet;
class QWidget;

// Opens the technician editor over the window (hidden meanwhile), then saves the technician's
// file and sets the role words from the saved record. Nothing happens without a record.
void EditTechnician(ClientDataSet &technicians, QWidget *windowToHide);

// Opens the instrument editor over the window (hidden meanwhile), then saves the instrument file.
void EditInstruments(ClientDataSet &instruments, QWidget *windowToHide);

// What follows the editors once they have closed: an edit left open is posted and the file is
// saved; the technician's role words then follow the record.
void StoreEditedTechnician(ClientDataSet &technicians);
void StoreEditedInstruments(ClientDataSet &instruments);
