#pragma once

// The rows of a table in the order it shows them: stored row numbers by position, as a vector
// holds them, but kept in pieces of a few thousand, so that a row placed in the middle of a large
// table moves only the rows of its piece instead of every row after it. A position is found by
// halving over the pieces' ends.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <vector>

class RowOrder
{
public:
    // Valid, as a vector's, until the order changes.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int *;
        using reference = const int &;

        const_iterator() = default;
        const_iterator(const RowOrder *order, difference_type position) : m_order(order), m_position(position) { }

        reference operator*() const
        {
            // Walks go piece by piece; a jump finds its piece again.
            if (m_position < m_pieceBegin || m_position >= m_pieceEnd)
                m_piece = m_order->pieceOf(size_t(m_position), &m_pieceBegin, &m_pieceEnd);
            return m_piece[m_position - m_pieceBegin];
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator &operator++()
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_position;
            return was;
        }
        const_iterator &operator--()
        {
            --m_position;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --m_position;
            return was;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_position += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_position -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position - b.m_position;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position == b.m_position;
        }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position <=> b.m_position;
        }

        difference_type position() const { return m_position; }

    private:
        const RowOrder *m_order = nullptr;
        difference_type m_position = 0;
        // The piece last read, by the positions it spans.
        mutable const int *m_piece = nullptr;
        mutable difference_type m_pieceBegin = 0;
        mutable difference_type m_pieceEnd = 0;
    };

    RowOrder() = default;
    RowOrder &operator=(const std::vector<int> &rows)
    {
        clear();
        m_pieces.reserve(rows.size() / pieceSize + 1);
        m_ends.reserve(rows.size() / pieceSize + 1);
        for (size_t at = 0; at < rows.size(); at += pieceSize) {
            const size_t end = std::min(rows.size(), at + pieceSize);
            m_pieces.emplace_back(rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(end));
            m_ends.push_back(end);
        }
        return *this;
    }

    std::vector<int> toVector() const
    {
        std::vector<int> rows;
        rows.reserve(size());
        for (const std::vector<int> &piece : m_pieces)
            rows.insert(rows.end(), piece.begin(), piece.end());
        return rows;
    }

    size_t size() const { return m_ends.empty() ? 0 : m_ends.back(); }
    bool empty() const { return size() == 0; }
    void clear()
    {
        m_pieces.clear();
        m_ends.clear();
        m_even = true;
    }

    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, std::ptrdiff_t(size()) }; }
    int operator[](size_t position) const
    {
        size_t begin = 0;
        const size_t piece = pieceIndex(position, &begin);
        return m_pieces[piece][position - begin];
    }
    int at(size_t position) const
    {
        if (position >= size())
            throw std::out_of_range("RowOrder::at");
        return (*this)[position];
    }

    void push_back(int row) { insert(end(), row); }
    void insert(const_iterator at, int row)
    {
        const auto position = size_t(at.position());
        if (m_pieces.empty()) {
            m_pieces.emplace_back();
            m_ends.push_back(0);
        }
        size_t begin = 0;
        // The end of the order belongs to the last piece.
        const bool atEnd = position == size();
        const size_t piece = atEnd ? lastPiece(&begin) : pieceIndex(position, &begin);
        m_even = m_even && atEnd;
        std::vector<int> &rows = m_pieces[piece];
        rows.insert(rows.begin() + std::ptrdiff_t(position - begin), row);
        for (size_t p = piece; p < m_ends.size(); ++p)
            ++m_ends[p];
        if (rows.size() >= 2 * pieceSize)
            split(piece);
    }
    void erase(const_iterator at)
    {
        const auto position = size_t(at.position());
        size_t begin = 0;
        const size_t piece = pieceIndex(position, &begin);
        m_even = m_even && piece + 1 == m_pieces.size() && m_pieces[piece].size() > 1;
        std::vector<int> &rows = m_pieces[piece];
        rows.erase(rows.begin() + std::ptrdiff_t(position - begin));
        for (size_t p = piece; p < m_ends.size(); ++p)
            --m_ends[p];
        if (rows.empty()) {
            m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(piece));
            m_ends.erase(m_ends.begin() + std::ptrdiff_t(piece));
        }
    }

private:
    static constexpr size_t pieceSize = 2048;

    // The piece holding a position, and the position of its first row.
    size_t pieceIndex(size_t position, size_t *begin) const
    {
        if (m_even) {
            const size_t piece = std::min(position / pieceSize, m_pieces.size() - 1);
            *begin = piece * pieceSize;
            return piece;
        }
        const auto piece = size_t(std::upper_bound(m_ends.begin(), m_ends.end(), position) - m_ends.begin());
        *begin = piece == 0 ? 0 : m_ends[piece - 1];
        return piece;
    }
    size_t lastPiece(size_t *begin) const
    {
        const size_t piece = m_pieces.size() - 1;
        *begin = piece == 0 ? 0 : m_ends[piece - 1];
        return piece;
    }
    const int *pieceOf(size_t position, std::ptrdiff_t *begin, std::ptrdiff_t *end) const
    {
        size_t first = 0;
        const size_t piece = pieceIndex(position, &first);
        *begin = std::ptrdiff_t(first);
        *end = std::ptrdiff_t(m_ends[piece]);
        return m_pieces[piece].data();
    }
    void split(size_t piece)
    {
        std::vector<int> &rows = m_pieces[piece];
        std::vector<int> back(rows.begin() + std::ptrdiff_t(pieceSize), rows.end());
        rows.resize(pieceSize);
        m_ends.insert(m_ends.begin() + std::ptrdiff_t(piece), m_ends[piece] - back.size());
        m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(piece) + 1, std::move(back));
    }

    std::vector<std::vector<int>> m_pieces;
    std::vector<size_t> m_ends; // the position after each piece's last row
    // Every piece but the last holds pieceSize rows, as rows added at the end leave them: a
    // position's piece is then found by a division.
    bool m_even = true;
};
