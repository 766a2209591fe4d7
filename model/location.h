// Buildings (locations 1..8) of rooms, and sets and counts of them.
#pragma once

#include <QString>
#include <array>
#include <bit>
#include <cstdint>

using TLocation = uint8_t; // 1..8

class TLocationGroup {
public:
    void Clear() { fLG = 0; }
    bool IsEmpty() const { return fLG == 0; }
    void Add(int l) { if (l >= 1 && l <= 8) fLG |= static_cast<uint8_t>(1u << (l - 1)); }
    bool IsSet(int l) const { return l >= 1 && l <= 8 && (fLG >> (l - 1)) & 1u; }
    bool IsSingle() const { return fLG != 0 && (fLG & (fLG - 1)) == 0; }
    bool IsEqual(const TLocationGroup& lg) const { return fLG == lg.fLG; }
    bool IsEqualsSingle(const TLocationGroup& lg) const { return IsEqual(lg) && IsSingle(); }
    void Assign(const TLocationGroup& s) { fLG = s.fLG; }
    void Unite(const TLocationGroup& s) { fLG |= s.fLG; }
    uint8_t ToByte() const { return fLG; }
    void FromByte(uint8_t b) { fLG = b; }
    QString ToString() const;
    bool operator==(const TLocationGroup& o) const { return fLG == o.fLG; }

    uint8_t fLG = 0;
};

class TLocationCounts {
public:
    void Clear()
    {
        fMap.fill(0);
        fMask = 0;
    }
    // Inline: placing and taking out a lesson counts its teacher's buildings.
    void Add(const TLocationGroup& lg) { Step(lg, 1); }
    void Remove(const TLocationGroup& lg) { Step(lg, -1); }
    // Bit L - 1 set when count L > 0 (kept up to date by every change).
    uint8_t ToByte() const { return fMask; }
    bool IsEmpty() const { return ToByte() == 0; }
    bool EqualsLocationGroup(const TLocationGroup& lg) const { return ToByte() == lg.ToByte(); }
    bool GroupEquals(const TLocationCounts& lc) const { return ToByte() == lc.ToByte(); }
    bool Equals(const TLocationCounts& s) const { return fMap == s.fMap; }
    void Assign(const TLocationCounts& s)
    {
        fMap = s.fMap;
        fMask = s.fMask;
    }
    int Count(int l) const { return fMap[l - 1]; }
    void SetCount(int l, int v)
    {
        fMap[l - 1] = static_cast<int16_t>(v);
        UpdateMask();
    }

private:
    // Only the buildings of the group change, and so only their bits of the mask.
    void Step(const TLocationGroup& lg, int step)
    {
        for (unsigned bits = lg.ToByte(); bits; bits &= bits - 1) {
            const int l = std::countr_zero(bits);
            const uint8_t bit = static_cast<uint8_t>(1u << l);
            int16_t& n = fMap[static_cast<size_t>(l)];
            n = static_cast<int16_t>(n + step);
            fMask = static_cast<uint8_t>(n > 0 ? fMask | bit : fMask & ~bit);
        }
    }
    void UpdateMask()
    {
        uint8_t b = 0;
        for (int l = 0; l < 8; ++l) b |= static_cast<uint8_t>((fMap[l] > 0) << l);
        fMask = b;
    }
    // Index 0 is location 1. Counts of lessons at one cell, far below the
    // type's limit; small so that a teacher's day of cells spans few cache lines.
    std::array<int16_t, 8> fMap{};
    uint8_t fMask = 0;
};

// A grid of location counts. Elements are held by value; the empty element is
// a default-constructed one.
class TScheduleMatrix {
public:
    TScheduleMatrix() = default;
    int Rows() const { return fRows; }
    int Cols() const { return fCols; }
    void SetSize(int rows, int cols);
    TLocationCounts& Element(int row, int col) { return fMatrix[Index(row, col)]; }
    // The element at offset (row - 1) * Cols + col - 1 (TMatrix::AtOffset).
    TLocationCounts& ElementAt(size_t i) { return fMatrix[i]; }
    const TLocationCounts& Element(int row, int col) const { return fMatrix[Index(row, col)]; }
    void SetElement(int row, int col, const TLocationCounts& e) { Element(row, col).Assign(e); }
    TLocationCounts& SafeElement(int row, int col);
    void FillWith(const TLocationCounts& e);
    void Assign(const TScheduleMatrix& s);
    bool Equals(const TScheduleMatrix& s) const;
    bool IsEmpty() const;

private:
    size_t Index(int row, int col) const { return static_cast<size_t>(row - 1) * fCols + (col - 1); }
    int fRows = 0;
    int fCols = 0;
    std::vector<TLocationCounts> fMatrix;
};
