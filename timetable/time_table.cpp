/*
 * Builds and queries the grid of one teacher, class, room or subject declared in time_table.h.
 * LoadTimeTable, SetData and LoadHour choose the placed lessons that pass LoadingTest and hand
 * each binding, from its chain start, to RegisterTouple. RegisterTouple walks the binding's next,
 * resource and concurrent links and adds records (AddRecords, FillRecord) for every lesson that
 * Involves the resource, while IsRegistered keeps a lesson that already has a record from being
 * added again. The query methods reach cells only through Cell and MutableCell, which turn 1-based
 * (day, hour) into vector indices and answer nullptr outside the grid. GetText turns one record
 * into column texts in the table options' show order.
 */
#include "timetable/time_table.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "persistence/table_options.h"

namespace {
// A binding is loaded from its first lesson, so every hour of it is reached whichever hour the
// document listed first. A lesson with no StartTouple is its own start.
TTouple* ChainStart(TTouple* t) { return t->StartTouple() ? t->StartTouple() : t; }

constexpr int DefaultDays = 5;
constexpr int DefaultHours = 8;
} // namespace

TTimeTable::TTimeTable(const TKoData* data, TGreloObject* ressource) : fData(data), fRessource(ressource)
{
    // The grid gets its size before the first load, so a model without a document still has the
    // default 5 x 8 cells. LoadTimeTable then resizes the grid from the document when there is
    // one.
    SetSize(data ? data->Greloperiod() : DefaultDays, data ? data->Grelotimer() : DefaultHours);
    LoadTimeTable();
}

void TTimeTable::SetDocument(const TKoData* data)
{
    fData = data;
    // The old resource belongs to the previous document, so it is dropped before the reload. With
    // no resource, ShowsTypes is false and the reload only clears and resizes the grid.
    fRessource = nullptr;
    LoadTimeTable();
}

void TTimeTable::SetRessource(TGreloObject* ressource)
{
    // Setting the same resource again skips the whole clear and rebuild.
    if (ressource == fRessource) return;
    fRessource = ressource;
    LoadTimeTable();
}

QString TTimeTable::GetName() const { return fRessource ? fRessource->ResName : QString(); }

void TTimeTable::SetExpandHoldmedlemmer(bool expand)
{
    if (expand == fExpandHoldmedlemmer) return;
    fExpandHoldmedlemmer = expand;
    LoadTimeTable();
}

void TTimeTable::SetPrintMode(const TTimeTablePrintMode& mode)
{
    if (mode == fPrintMode) return;
    fPrintMode = mode;
    LoadTimeTable();
}

// With no options of its own the model follows the process-wide TableOptions, so later changes to
// them show up here too.
const TTableOptions& TTimeTable::Options() const { return fOptions ? *fOptions : TableOptions; }

// Uses the document's interaction when there is a document, and the default interaction otherwise.
void TTimeTable::Beep() const { (fData ? fData->Interaction() : DefaultInteraction()).Beep(); }

// --- Grid ---

void TTimeTable::SetSize(int days, int hours)
{
    // Negative sizes become 0. With 0 days, Hours() also answers 0 because no row is left to
    // measure.
    days = std::max(0, days);
    hours = std::max(0, hours);
    fDays.resize(static_cast<size_t>(days));
    // Resizing keeps the records of cells still inside the new size. Cells added by a larger size
    // start empty.
    for (std::vector<THour>& day : fDays) day.resize(static_cast<size_t>(hours));
}

THour* TTimeTable::MutableCell(int d, int h)
{
    // Days and hours are 1-based. For example, (0, 1) or (1, Hours() + 1) gives nullptr, and every
    // caller treats that as "outside the grid".
    if (d < 1 || d > Days() || h < 1 || h > Hours()) return nullptr;
    return &fDays[static_cast<size_t>(d - 1)][static_cast<size_t>(h - 1)];
}

// MutableCell does not modify anything, so casting away const lets the read path reuse the same
// bounds check.
const THour* TTimeTable::Cell(int d, int h) const { return const_cast<TTimeTable*>(this)->MutableCell(d, h); }

// --- Loading ---

bool TTimeTable::ShowsTypes() const
{
    // Only these four types collect lessons. With no resource, RessourceType is rtAny, so the grid
    // stays empty.
    switch (RessourceType()) {
    case rtTeacher:
    case rtClas:
    case rtRoom:
    case rtSubject: return true;
    default: return false;
    }
}

bool TTimeTable::LoadingTest(const TTouple* t) const
{
    switch (RessourceType()) {
    case rtTeacher: return t->Teacher() == fRessource;
    // ContainsClas also matches the lessons of teaching groups that contain this class, so a class
    // grid shows its group lessons as well.
    case rtClas: return t->ContainsClas(static_cast<const TClas*>(fRessource));
    case rtRoom: return t->Room() == fRessource;
    case rtSubject: return t->Subject() == fRessource;
    default: return false;
    }
}

bool TTimeTable::CellTest(const TTouple* t) const
{
    // For a class, the cell test accepts only lessons whose own class is this one. Everything else
    // falls back to the loading test.
    if (RessourceType() == rtClas) return t->Clas() == fRessource;
    return LoadingTest(t);
}

bool TTimeTable::Involves(const TTouple* t) const
{
    if (LoadingTest(t)) return true;
    // Outside printing with team marking, only the loading test counts.
    if (!fPrintMode.Printing || !fPrintMode.TeamMarking) return false;
    // A team lesson: some lesson of the binding at the same offset is ours.
    const int offset = t->StartOffSet();
    // Walks each concurrent chain of the binding, starting from the binding's start lesson.
    for (const TTouple* chain = t->StartTouple() ? t->StartTouple() : t; chain; chain = chain->fConcurrentTouple) {
        const TTouple* same = chain;
        while (same && same->StartOffSet() < offset) same = same->fNextTouple;
        // Each chain is advanced to the first lesson whose offset is not smaller than t's. For
        // example, with t at offset 2 and a chain at offsets 0, 1, 3, the walk stops at 3, finds
        // no match and moves to the next chain.
        if (!same || same->StartOffSet() != offset) continue;
        // Inside a matching offset, the lesson and its resource-linked lessons are tested against
        // this resource.
        for (const TTouple* x = same; x; x = x->fRessourceTouple)
            if (LoadingTest(x)) return true;
    }
    return false;
}

bool TTimeTable::IsRegistered(const TTouple* touple) const
{
    // Only the lesson's own day is searched. A lesson whose day lies outside the grid counts as
    // not registered.
    if (!touple || touple->Day() < 1 || touple->Day() > Days()) return false;
    for (const THour& cell : fDays[static_cast<size_t>(touple->Day() - 1)])
        for (const TToupleRecord& r : cell.Records())
            if (r.Touple == touple) return true;
    return false;
}

void TTimeTable::RegisterTouple(TTouple* t)
{
    // Every lesson of a binding is reached once from its start: the next
    // hour, then the lessons beside it, then the other classes.
    if (!t || IsRegistered(t)) return;
    // A lesson that is not involved gets no record but is still walked through, so involved
    // lessons further along its links are reached.
    if (Involves(t)) AddRecords(t);
    // The recursion runs depth-first, in order: next hour, then resource links, then concurrent
    // links.
    RegisterTouple(t->fNextTouple);
    RegisterTouple(t->fRessourceTouple);
    RegisterTouple(t->fConcurrentTouple);
}

QString TTimeTable::TextOf(const TGreloObject* r) const
{
    if (!r) return {};
    // While printing, the document's no-entries show as empty text. Outside printing they keep
    // their names.
    if (fPrintMode.Printing && fData &&
        (r == fData->NoTeacher || r == fData->NoClas || r == fData->NoRoom || r == fData->NoSubject ||
         r == fData->NoRule || r == fData->NoPeriod))
        return {};
    return r->ResName;
}

void TTimeTable::FillRecord(TToupleRecord& record, const TTouple* t) const
{
    // Slot rt of the record holds the text and colour of the lesson's resource of type rt. A
    // missing resource gives empty text and colour 0.
    for (int rt = rtTeacher; rt <= rtPeriod; ++rt) {
        const TGreloObject* r = t->RessourceOf(static_cast<TRessourceType>(rt));
        record.Txt[static_cast<size_t>(rt)] = TextOf(r);
        record.Color[static_cast<size_t>(rt)] = r ? r->Color : 0;
    }
}

void TTimeTable::AddRecords(TTouple* t)
{
    THour* cell = MutableCell(t->Day(), t->Hour());
    // A lesson whose day or hour lies outside the grid, such as hour 0, adds nothing.
    if (!cell) return;
    const TClas* clas = t->Clas();
    if (fExpandHoldmedlemmer && clas && clas->GetIsHold()) {
        // One record per direct member class: the class column shows the member's name and colour,
        // and every other column shows the lesson's. A group with no members adds no record here.
        for (const TClas* member : clas->fHoldMedlemmer) {
            TToupleRecord record{t, {}, {}};
            FillRecord(record, t);
            record.Txt[rtClas] = TextOf(member);
            record.Color[rtClas] = member->Color;
            cell->Add(std::move(record));
        }
    } else {
        TToupleRecord record{t, {}, {}};
        FillRecord(record, t);
        cell->Add(std::move(record));
    }
    // After each addition the cell's current line goes back to its first record.
    cell->SetLine(0);
}

void TTimeTable::LoadTimeTable()
{
    // Cells are cleared before the document check, so a model without a document ends up empty.
    for (std::vector<THour>& day : fDays)
        for (THour& cell : day) cell.Clear();
    if (!fData) return;
    // The size follows the document's days and hours.
    SetSize(fData->Greloperiod(), fData->Grelotimer());
    if (!ShowsTypes()) return;
    for (TTouple* t : fData->ToupleList)
        if (t->Scheduled() && LoadingTest(t)) RegisterTouple(ChainStart(t));
}

void TTimeTable::SetData(int d)
{
    if (d < 1 || d > Days()) return;
    // Other days keep their records. IsRegistered stops the walk from adding their lessons a
    // second time.
    for (THour& cell : fDays[static_cast<size_t>(d - 1)]) cell.Clear();
    if (!fData || !ShowsTypes()) return;
    for (TTouple* t : fData->ToupleList)
        if (t->Day() == d && t->Hour() > 0 && LoadingTest(t)) RegisterTouple(ChainStart(t));
}

void TTimeTable::LoadHour(int d, int h)
{
    // Nothing is cleared here. Records already in the grid stay, and IsRegistered skips the
    // lessons they hold.
    if (!Cell(d, h) || !fData || !ShowsTypes()) return;
    // The loading test, not the cell test: a class's cell also gets the
    // lessons of the teaching groups it belongs to, as a whole load does.
    for (TTouple* t : fData->ToupleList)
        if (t->Day() == d && t->Hour() == h && LoadingTest(t)) RegisterTouple(ChainStart(t));
}

// --- Cells and lines ---

TTouple* TTimeTable::GetTouple(int d, int h) const
{
    const THour* cell = Cell(d, h);
    // Answers the lesson of the cell's current line.
    return cell && !cell->Empty() ? cell->Record(cell->Line()).Touple : nullptr;
}

TTouple* TTimeTable::GetToupleAtLine(int d, int h, int line) const
{
    const THour* cell = Cell(d, h);
    return cell && line >= 0 && line < cell->Count() ? cell->Record(line).Touple : nullptr;
}

int TTimeTable::GetLineCount(int d, int h) const
{
    // In the print-time text mode the line count is the number of text lines, while GetTouple and
    // GetToupleAtLine still count records.
    if (const QStringList* lines = TextModeLines(d, h)) return static_cast<int>(lines->size());
    const THour* cell = Cell(d, h);
    return cell ? cell->Count() : 0;
}

int TTimeTable::GetLineNumber(int d, int h) const
{
    const THour* cell = Cell(d, h);
    return cell ? cell->Line() : 0;
}

void TTimeTable::SetLineNumber(int d, int h, int line)
{
    THour* cell = MutableCell(d, h);
    // SetLine answers false when it had to clamp the line, and only then does the model beep.
    if (cell && !cell->SetLine(line)) Beep();
}

void TTimeTable::FirstLine(int d, int h)
{
    if (THour* cell = MutableCell(d, h)) cell->SetLine(0);
}

bool TTimeTable::LineDown(int d, int h)
{
    THour* cell = MutableCell(d, h);
    return cell && cell->LineDown();
}

bool TTimeTable::LineUp(int d, int h)
{
    THour* cell = MutableCell(d, h);
    return cell && cell->LineUp();
}

int TTimeTable::GetDifferentBindings(int d, int h) const
{
    const THour* cell = Cell(d, h);
    return cell ? cell->DifferentBindings() : 0;
}

int TTimeTable::PositionsOccupiedDay(int d) const
{
    if (d < 1 || d > Days()) return 0;
    int sum = 0;
    for (const THour& cell : fDays[static_cast<size_t>(d - 1)]) sum += cell.DifferentBindings();
    return sum;
}

int TTimeTable::PositionsOccupied() const
{
    int sum = 0;
    for (int d = 1; d <= Days(); ++d) sum += PositionsOccupiedDay(d);
    return sum;
}

int TTimeTable::FirstHour(int d) const
{
    if (d < 1 || d > Days()) return -1;
    for (int h = 1; h <= Hours(); ++h)
        if (!Cell(d, h)->Empty()) return h;
    return -1;
}

int TTimeTable::LastHour(int d) const
{
    if (d < 1 || d > Days()) return -1;
    for (int h = Hours(); h >= 1; --h)
        if (!Cell(d, h)->Empty()) return h;
    return -1;
}

// --- What a cell holds ---

void TTimeTable::GetDifferentRessources(int d, int h, TRessourceType rt, TRessourceList& list) const
{
    const THour* cell = Cell(d, h);
    if (!cell) return;
    for (const TToupleRecord& r : cell->Records())
        if (TGreloObject* res = r.Touple->RessourceOf(rt)) list.AddUnique(res);
}

bool TTimeTable::MultipleRessources(int d, int h) const
{
    TTouple* t = GetTouple(d, h);
    if (!t) return false;
    // Follows the binding hour by hour from its start. The first hour with a concurrent or
    // resource-linked lesson answers true.
    for (const TTouple* x = ChainStart(t); x; x = x->fNextTouple)
        if (x->fConcurrentTouple || x->fRessourceTouple) return true;
    return false;
}

bool TTimeTable::HiddenRessources(int d, int h) const
{
    TTouple* t = GetTouple(d, h);
    if (!t) return false;
    const TRessourceType type = RessourceType();
    bool hidden = false;
    ChainStart(t)->ForEachInBinding([&](TTouple* x) {
        // Counts only lessons of the binding that are scheduled in hour h and whose resource of
        // this grid's type is another one, such as a second room in a room grid.
        if (x->Scheduled() && x->Hour() == h && x->RessourceOf(type) != fRessource) hidden = true;
    });
    return hidden;
}

QString TTimeTable::GetOverlayHintString(int d, int h) const
{
    if (!Cell(d, h) || !fData || !ShowsTypes()) return {};
    QString hint;
    // Scans the whole lesson list of the document, not the cell's records, and applies the cell
    // test instead of the loading test.
    for (TTouple* t : fData->ToupleList) {
        if (t->Day() != d || t->Hour() != h || !CellTest(t)) continue;
        if (!hint.isEmpty()) hint += QStringLiteral("\r\n");
        hint += t->ToString();
    }
    return hint;
}

// --- Column texts ---

const QStringList* TTimeTable::TextModeLines(int d, int h) const
{
    // Text mode applies only while printing, with the options' TextMode on and the flag for this
    // grid's type on. Every other type returns nullptr here.
    if (!fPrintMode.Printing) return nullptr;
    const TTableOptions& o = Options();
    if (!o.TextMode) return nullptr;
    switch (RessourceType()) {
    case rtTeacher:
        if (!o.TextModeTeacher) return nullptr;
        break;
    case rtClas:
        if (!o.TextModeClas) return nullptr;
        break;
    case rtRoom:
        if (!o.TextModeRoom) return nullptr;
        break;
    default: return nullptr;
    }
    const THour* cell = Cell(d, h);
    if (!cell || cell->Empty()) return nullptr;
    // The text comes from the binding of the cell's first record. An empty text returns nullptr,
    // and GetText then falls back to the normal record lines.
    const TTouple* start = ChainStart(cell->Record(0).Touple);
    return start->ResMemo && !start->ResMemo->isEmpty() ? &*start->ResMemo : nullptr;
}

bool TTimeTable::GetText(int wwwwPixels, int d, int h, int line, TTAnswer& answer) const
{
    // The answer is reset first, so a false result always leaves it empty.
    answer = TTAnswer{};
    const THour* cell = Cell(d, h);
    if (!cell || cell->Empty()) return false;
    const TTableOptions& o = Options();
    const TRessourceType type = RessourceType();

    if (const QStringList* lines = TextModeLines(d, h)) {
        // The binding's text across the shown columns.
        int total = 0, first = -1;
        // Widths of all shown positions are summed, and the text goes to the first shown position
        // among 1..5. For example, with positions 2 and 4 shown at widths 30 and 20, the text
        // lands at index 1 with width 50.
        for (int p = 1; p <= TTableOptions::ShowPositions; ++p) {
            int width = 0;
            bool show = false;
            answer.RT[static_cast<size_t>(p - 1)] = o.GetShowOrder(type, p, width, show, wwwwPixels);
            if (!show) continue;
            total += width;
            if (first < 0 && p <= 5) first = p - 1;
        }
        if (first < 0) return false;
        // A line outside the text lines still answers true, with the width set and the text empty.
        if (line >= 0 && line < lines->size()) answer.Txt[static_cast<size_t>(first)] = lines->at(line);
        answer.Width[static_cast<size_t>(first)] = total;
        return true;
    }

    if (line < 0 || line >= cell->Count()) return false;
    const TToupleRecord& record = cell->Record(line);
    int starAt = -1;
    for (int p = 1; p <= TTableOptions::ShowPositions; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        int width = 0;
        bool show = false;
        const TRessourceType k = o.GetShowOrder(type, p, width, show, wwwwPixels);
        answer.RT[i] = k;
        // A position whose type falls outside teacher..period keeps only its RT entry.
        if (k < rtTeacher || k > rtPeriod) continue;
        // The colour is filled in even for positions that are not shown.
        answer.Col[i] = record.Color[static_cast<size_t>(k)];
        if (!show) continue;
        answer.Txt[i] = record.Txt[static_cast<size_t>(k)];
        answer.Width[i] = width;
        if (starAt < 0 && width > 0) starAt = p - 1;
    }
    // The star goes on the first shown column whose width is above 0. When no such column exists,
    // no star is added.
    if (record.Touple->fIsPartClas && starAt >= 0)
        answer.Txt[static_cast<size_t>(starAt)].prepend(QLatin1Char('*'));
    return true;
}

void TTimeTable::GetInvolvedRessources(TRessourceList& list) const
{
    // Without a document the list is left unchanged.
    if (fData) fData->RelatedRessources(fRessource, list);
}
