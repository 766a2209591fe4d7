/*
 * Holds a row of timetable models, one per overview column, each bound to a resource or to none.
 * SetDocument, LineUp, LineUpFrom and LoadSetup rebuild the row, then PadToCount tops it up with
 * unbound models to ColumnCount + 1. InsertColumn, RemoveColumn and Swap reorder models without
 * changing their number. Ressources and SetupLines read the bound resources back out.
 */
#include "timetable/overview_columns.h"

#include "model/kodata.h"

#include <QStringList>
#include <algorithm>

namespace {
// The setup file's prefix of a kind; empty for kinds it does not store.
QString PrefixOf(TRessourceType kind)
{
    switch (kind) {
    case rtTeacher: return QStringLiteral("T;");
    case rtClas: return QStringLiteral("C;");
    case rtRoom: return QStringLiteral("R;");
    case rtSubject: return QStringLiteral("S;");
    default: return {};
    }
}
} // namespace

int TOverviewColumns::ColumnCount(const TKoData* data)
{
    if (!data) return 30;
    // Example: 12 teachers, 40 classes and 8 rooms give 40 columns; the floor is 30.
    return std::max({30, data->TeacherList.Count(), data->ClasList.Count(), data->RoomList.Count()});
}

void TOverviewColumns::SetDocument(const TKoData* data)
{
    fData = data;
    fModels.clear();
    PadToCount();
}

TTimeTable* TOverviewColumns::Model(int col) const
{
    return col >= 0 && col < Count() ? fModels[static_cast<size_t>(col)].get() : nullptr;
}

TGreloObject* TOverviewColumns::Ressource(int col) const
{
    const TTimeTable* m = Model(col);
    return m ? m->GetRessource() : nullptr;
}

void TOverviewColumns::SetRessource(int col, TGreloObject* ressource)
{
    if (TTimeTable* m = Model(col)) m->SetRessource(ressource);
}

void TOverviewColumns::PadToCount()
{
    // PadToCount only appends and never removes models.
    const int wanted = ColumnCount(fData) + 1;
    while (Count() < wanted) fModels.push_back(std::make_unique<TTimeTable>(fData));
}

void TOverviewColumns::LineUp(TRessourceType kind)
{
    fModels.clear();
    if (fData) {
        auto add = [this](const auto& list) {
            // Starts at index 1, so each list's first entry gets no column.
            for (int i = 1; i < list.Count(); ++i) fModels.push_back(std::make_unique<TTimeTable>(fData, list[i]));
        };
        if (kind == rtTeacher) add(fData->TeacherList);
        else if (kind == rtClas) add(fData->ClasList);
        else if (kind == rtRoom) add(fData->RoomList);
    }
    PadToCount();
}

void TOverviewColumns::LineUpFrom(const std::vector<TGreloObject*>& list)
{
    fModels.clear();
    // A null entry, or one RessourceValid rejects, leaves an unbound column in its place, so later
    // entries keep their columns.
    const size_t n = std::min(list.size(), static_cast<size_t>(ColumnCount(fData)));
    for (size_t i = 0; i < n; ++i) {
        TGreloObject* r = list[i] && fData && fData->RessourceValid(list[i]) ? list[i] : nullptr;
        fModels.push_back(std::make_unique<TTimeTable>(fData, r));
    }
    PadToCount();
}

void TOverviewColumns::Blank() { LineUpFrom({}); }

void TOverviewColumns::FillFrom(int col, const std::vector<TGreloObject*>& list, bool clearNext)
{
    int c = std::max(0, col);
    for (TGreloObject* r : list) {
        // Entries past the last column are dropped, and clearNext then has no effect.
        if (c >= Count()) return;
        SetRessource(c++, r);
    }
    // Example: FillFrom(2, {a, b}, true) binds columns 2 and 3 and unbinds column 4.
    if (clearNext && c < Count()) SetRessource(c, nullptr);
}

void TOverviewColumns::InsertColumn(int col)
{
    if (col < 0 || col >= Count()) return;
    // The last model, emptied, takes the inserted place.
    std::unique_ptr<TTimeTable> last = std::move(fModels.back());
    fModels.pop_back();
    last->SetRessource(nullptr);
    fModels.insert(fModels.begin() + col, std::move(last));
}

void TOverviewColumns::RemoveColumn(int col)
{
    if (col < 0 || col >= Count()) return;
    // Later columns shift left, and the removed model, unbound, becomes the last column.
    std::unique_ptr<TTimeTable> removed = std::move(fModels[static_cast<size_t>(col)]);
    fModels.erase(fModels.begin() + col);
    removed->SetRessource(nullptr);
    fModels.push_back(std::move(removed));
}

void TOverviewColumns::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
    std::swap(fModels[static_cast<size_t>(a)], fModels[static_cast<size_t>(b)]);
}

void TOverviewColumns::ReloadAll()
{
    for (auto& m : fModels)
        if (m->GetRessource()) m->LoadTimeTable();
}

void TOverviewColumns::ReloadDay(int day)
{
    for (auto& m : fModels)
        if (m->GetRessource()) m->SetData(day);
}

std::vector<TGreloObject*> TOverviewColumns::Ressources() const
{
    std::vector<TGreloObject*> out(static_cast<size_t>(ColumnCount(fData)), nullptr);
    for (size_t i = 0; i < out.size() && i < fModels.size(); ++i) out[i] = fModels[i]->GetRessource();
    return out;
}

QStringList TOverviewColumns::SetupLines() const
{
    QStringList text;
    for (const auto& m : fModels) {
        const TGreloObject* r = m->GetRessource();
        // Unbound columns and kinds without a prefix are left out, so LoadSetup puts the saved
        // resources in consecutive columns.
        if (!r) continue;
        const QString prefix = PrefixOf(r->Kind());
        if (!prefix.isEmpty()) text << prefix + r->ResName;
    }
    return text;
}

void TOverviewColumns::LoadSetup(const QStringList& lines)
{
    fModels.clear();
    const int n = ColumnCount(fData);
    for (const QString& line : lines) {
        // Lines shorter than two characters and lines past ColumnCount are skipped; without a
        // document every line is.
        if (!fData || line.size() < 2 || Count() >= n) continue;
        const QString name = line.mid(2);
        TGreloObject* found = nullptr;
        // The first entry with a matching ResName wins; teachers are searched from index 1, other
        // kinds from 0.
        auto find = [&](const auto& list, int from) {
            for (int i = from; i < list.Count() && !found; ++i)
                if (list[i]->ResName == name) found = list[i];
        };
        const QString prefix = line.left(2);
        if (prefix == QLatin1String("T;")) find(fData->TeacherList, 1);
        else if (prefix == QLatin1String("C;")) find(fData->ClasList, 0);
        else if (prefix == QLatin1String("R;")) find(fData->RoomList, 0);
        else if (prefix == QLatin1String("S;")) find(fData->SubjectList, 0);
        // Unknown prefixes and unmatched names add no column, so later lines move up.
        if (found) fModels.push_back(std::make_unique<TTimeTable>(fData, found));
    }
    PadToCount();
}
