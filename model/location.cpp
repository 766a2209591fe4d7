#include "model/location.h"

#include <bit>

#include <QStringList>

QString TLocationGroup::ToString() const
{
    QStringList parts;
    for (int l = 1; l <= 8; ++l)
        if (IsSet(l)) parts << QString::number(l);
    return parts.join(QStringLiteral(", "));
}

void TScheduleMatrix::SetSize(int rows, int cols)
{
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    if (rows == fRows && cols == fCols) return;
    std::vector<TLocationCounts> old;
    old.swap(fMatrix);
    fMatrix.assign(static_cast<size_t>(rows) * cols, TLocationCounts{});
    const int r = std::min(rows, fRows), c = std::min(cols, fCols);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            fMatrix[static_cast<size_t>(i) * cols + j].Assign(old[static_cast<size_t>(i) * fCols + j]);
    fRows = rows;
    fCols = cols;
}

TLocationCounts& TScheduleMatrix::SafeElement(int row, int col)
{
    if (row > fRows || col > fCols) SetSize(std::max(fRows, row), std::max(fCols, col));
    return Element(row, col);
}

void TScheduleMatrix::FillWith(const TLocationCounts& e)
{
    for (auto& x : fMatrix) x.Assign(e);
}

void TScheduleMatrix::Assign(const TScheduleMatrix& s)
{
    if (s.fRows != fRows || s.fCols != fCols) SetSize(s.fRows, s.fCols);
    for (size_t i = 0; i < fMatrix.size(); ++i) fMatrix[i].Assign(s.fMatrix[i]);
}

bool TScheduleMatrix::Equals(const TScheduleMatrix& s) const
{
    if (s.fRows != fRows || s.fCols != fCols) return false;
    for (size_t i = 0; i < fMatrix.size(); ++i)
        if (!fMatrix[i].Equals(s.fMatrix[i])) return false;
    return true;
}

bool TScheduleMatrix::IsEmpty() const
{
    const TLocationCounts zero;
    for (const auto& x : fMatrix)
        if (!x.Equals(zero)) return false;
    return true;
}
