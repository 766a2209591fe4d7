/*
 * Writes a timetable document as a stream of tagged values and reads it back, refusing any file
 * whose contents no document can hold. TWriter walks the model in a fixed order: planning state,
 * then the teacher, class, subject, room, rule, period and lesson lists, then the views. TReader
 * consumes that same order and skips the fields an older file kind lacks by comparing kinds.
 * Objects refer to each other by their position in their list, which TIds supplies when writing.
 * When reading, classes, rooms and lessons keep raw indices, and the Check methods validate them
 * before data.Awake is called. A read that breaks off keeps what was read whole, while a refusal
 * throws and leaves no document.
 */
#include "persistence/timetable_file.h"

#include "model/kodata.h"
#include "persistence/table_options.h"
#include "persistence/value_reader.h"
#include "persistence/value_writer.h"

#include <QBuffer>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Size of the block that file kinds up to fitKo2010_1 hold after the labels; the reader skips it
// unread and the writer writes none.
constexpr int ObsoleteBlockSize = 20;
// Deeper than any real binding or group nesting; refused to keep the
// recursive walks of the model within the stack.
constexpr int MaxBindingDepth = 1000;
// Bounds both the depth of class nesting and the number of steps a room's chain of groups may
// take.
constexpr int MaxGroupDepth = 100;
// Offsets and module sizes beyond any day.
constexpr int MaxStoredModuleSize = 255;
// Far beyond any room; keeps the sums of room groups within range.
constexpr int MaxRoomCapacity = 99999;
// Memory that object grids may take, besides 64 bytes per byte of the file.
constexpr qint64 BaseGridBudget = qint64(256) << 20;

// The number of overview columns a document has: the largest of its teacher, class and room
// counts, but at least 30. With 45 teachers, 12 classes and 20 rooms it is 45. Writer and reader
// both size the column list by it.
int OverviewColumnCount(const TKoData& data)
{
    return std::max({30, data.TeacherList.Count(), data.ClasList.Count(), data.RoomList.Count()});
}

// Narrows a double to float without the undefined cast of an out-of-range value. NaN stays NaN,
// and anything beyond float's range becomes an infinity of the same sign, so 1e39 becomes
// +infinity.
float ToFloat(double v)
{
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// ---------------------------------------------------------------------------
// Writing

// The ID every object is written with: its position in its list.
class TIds {
public:
    // Numbers each object of the seven lists by its index, so index 0 of every list gets ID 0; IDs
    // are unique only within one list.
    explicit TIds(const TKoData& d)
    {
        for (const TRessourceList* l : {static_cast<const TRessourceList*>(&d.TeacherList),
                                        static_cast<const TRessourceList*>(&d.ClasList),
                                        static_cast<const TRessourceList*>(&d.RoomList),
                                        static_cast<const TRessourceList*>(&d.SubjectList),
                                        static_cast<const TRessourceList*>(&d.RuleList),
                                        static_cast<const TRessourceList*>(&d.PeriodList),
                                        static_cast<const TRessourceList*>(&d.ToupleList)})
            for (int i = 0; i < l->Count(); ++i) fIds.insert(l->Item(i), i);
    }
    // -1 for nil and for objects that are not in the document.
    int Of(const TGreloObject* o) const { return o ? fIds.value(o, -1) : -1; }
    // A mandatory reference: the none object (0) when it is missing.
    int Mandatory(const TGreloObject* o) const { return std::max(0, Of(o)); }

private:
    // Keyed by address; an object missing from every list has no entry.
    QHash<const TGreloObject*, int> fIds;
};

// Holds the writer, the document, its IDs and its grid size for one write. Every method emits
// values in exactly the order TReader consumes them, so a field added here needs its counterpart
// there, behind a file kind check.
struct TWriter {
    TValueWriter& W;
    const TKoData& Data;
    TIds Ids;
    // Size of each object's lock grid as written. The reader reads back as many cells, using the
    // days and hours it takes from where FGreloPeriod and FGreloTimer are written, so the two must
    // agree.
    int Days, Hours;

    void Memo(const TRessourceMemo& memo)
    {
        // A count followed by that many strings, the form TReader::Memo reads.
        W.WriteInteger(memo.size());
        for (const QString& line : memo) W.WriteString(line);
    }
    void OptionalMemo(const std::optional<TRessourceMemo>& memo)
    {
        // An empty memo is written as absent, so it reads back as no memo rather than an empty
        // one.
        const bool present = memo && !memo->isEmpty();
        W.WriteBoolean(present);
        if (present) Memo(*memo);
    }
    void Matrix(const TIntMatrix& m)
    {
        // Rows and columns first, then each cell row by row with 1-based indices; a 0 x 0 matrix
        // is just the two zeros.
        W.WriteInteger(m.Rows());
        W.WriteInteger(m.Cols());
        for (int r = 1; r <= m.Rows(); ++r)
            for (int c = 1; c <= m.Cols(); ++c) W.WriteInteger(m(r, c));
    }
    void Matrix(const TBoolMatrix& m)
    {
        W.WriteInteger(m.Rows());
        W.WriteInteger(m.Cols());
        for (int r = 1; r <= m.Rows(); ++r)
            for (int c = 1; c <= m.Cols(); ++c) W.WriteBoolean(m(r, c));
    }

    // Fields every object starts with, in the order TReader::Common reads them. The lock grid is
    // written whole, Days × Hours booleans, even for objects with no lock.
    void Common(const TGreloObject& o)
    {
        W.WriteInteger(Ids.Of(&o));
        W.WriteInteger(o.Tag);
        W.WriteString(o.ResName);
        W.WriteInteger(o.Color);
        W.WriteBoolean(o.Standard);
        W.WriteBoolean(o.StandardRessource);
        W.WriteString(o.ResComment);
        OptionalMemo(o.ResMemo);
        OptionalMemo(o.RessourceTableMemo);
        for (int d = 1; d <= Days; ++d)
            for (int h = 1; h <= Hours; ++h) W.WriteBoolean(o.GetLock(d, h));
    }

    void DayRules(const TDayRules& r)
    {
        // Six grids in the order TReader::DayRules reads them. There the first three are cut to
        // Days × Hours and the last three to Days × 1.
        Matrix(r.fBlocking);
        Matrix(r.fAllowedStart);
        Matrix(r.fAllowedFinish);
        Matrix(r.fMinLessons);
        Matrix(r.fMaxLessons);
        Matrix(r.fMustBePresent);
    }

    // The day rules' simple form, which teachers and classes store alike.
    void SimpleRules(const TDayRules& r)
    {
        W.WriteBoolean(r.AdvParm);
        W.WriteInteger(r.SimpleMinLessons);
        W.WriteInteger(r.SimpleMaxLessons);
        W.WriteInteger(r.SimpleLatestStart);
        W.WriteInteger(r.SimpleEarliestFinish);
        W.WriteBoolean(r.SimpleMustBePresent);
    }

    // Writes every field of the newest format; the reader skips the ones an older kind lacks, so
    // the order here is that format's order.
    void Record(const TTeacher& t)
    {
        Common(t);
        SimpleRules(t);
        W.WriteInteger(t.Capacity);
        W.WriteInteger(t.MaxFreePeriods);
        W.WriteInteger(t.ResControlCount);
        W.WriteInteger(t.MaxLocationChanges);
        W.WriteInteger(t.OptimalFreePeriodsMinLessons);
        W.WriteInteger(t.OptimalFreePeriodsMaxLessons);
        W.WriteFloat(t.MaxTimeSpanOfHours);
        DayRules(t);
    }

    void Record(const TClas& c)
    {
        Common(c);
        SimpleRules(c);
        W.WriteInteger(c.MaxFreePeriods);
        W.WriteInteger(c.ResControlCount);
        W.WriteInteger(c.MaxLocationChanges);
        DayRules(c);
        // Only members with an ID above 0 are kept, so the none class and classes not in the list
        // are dropped. The count written is that of the kept ones.
        std::vector<int> members;
        for (const TClas* m : c.fHoldMedlemmer)
            if (const int id = Ids.Of(m); id > 0) members.push_back(id);
        W.WriteInteger(static_cast<int64_t>(members.size()));
        for (int id : members) W.WriteInteger(id);
        // -1 when the class has no main teacher or that teacher is not in the list.
        W.WriteInteger(Ids.Of(c.MainTeacher));
    }

    void Record(const TSubject& s)
    {
        Common(s);
        W.WriteBoolean(s.fSubjectRepetition);
        W.WriteInteger(s.fSubjectGroup);
        W.WriteBoolean(s.fHighPriority);
    }

    void Record(const TRoom& r)
    {
        Common(r);
        W.WriteInteger(r.ResControlCount);
        W.WriteInteger(r.Capacity);
        // -1 for no group; the reader turns any value of 0 or less into -1.
        W.WriteInteger(Ids.Of(r.FGroup));
        W.WriteBoolean(r.RoomPriority_B);
        W.WriteBoolean(r.IsGroup);
        W.WriteInteger(r.fLocation);
        Matrix(r.fBlocking);
    }

    void Record(const TRule& r)
    {
        Common(r);
        Matrix(r.fBlocking);
    }

    void Record(const TPeriod& p)
    {
        Common(p);
        W.WriteDate(p.fStartDate);
        W.WriteDate(p.fEndDate);
    }

    // Codes the five standard rules 1 to 5 by identity; nil or any other rule gives 0.
    int StandardRuleCode(const TRule* r) const
    {
        if (!r) return 0;
        if (r == Data.srFirst) return 1;
        if (r == Data.srLast) return 2;
        if (r == Data.srRim) return 3;
        if (r == Data.srNotFollowingDays) return 4;
        if (r == Data.srFollowingDays) return 5;
        return 0;
    }

    void Record(const TTouple& t)
    {
        Common(t);
        W.WriteInteger(StandardRuleCode(t.StandardRule));
        W.WriteBoolean(t.fEnabled);
        W.WriteBoolean(t.fUnmovable);
        W.WriteBoolean(t.fAutoLock);
        W.WriteBoolean(t.fIgnoreClas);
        W.WriteBoolean(t.fIgnoreTeacher);
        W.WriteBoolean(t.fIgnoreRoom);
        W.WriteBoolean(t.fIgnoreRule);
        W.WriteBoolean(t.fIgnoreSubject);
        W.WriteInteger(t.fPrevDay);
        W.WriteInteger(t.fPrevHour);
        W.WriteInteger(t.fDay);
        W.WriteInteger(t.fHour);
        W.WriteInteger(Ids.Mandatory(t.fTeacher));
        W.WriteInteger(Ids.Mandatory(t.fClas));
        W.WriteInteger(Ids.Mandatory(t.fSubject));
        W.WriteInteger(Ids.Mandatory(t.fRoom));
        W.WriteInteger(Ids.Mandatory(t.fRule));
        W.WriteInteger(Ids.Mandatory(t.fPeriod));
        // A lesson without a start lesson names itself, since the reader refuses a start index
        // outside the lesson list.
        const int self = Ids.Of(&t);
        W.WriteInteger(t.fStartTouple ? Ids.Of(t.fStartTouple) : self);
        W.WriteInteger(t.fPrimStartTouple ? Ids.Of(t.fPrimStartTouple) : self);
        W.WriteInteger(Ids.Of(t.fRessourceTouple));
        W.WriteInteger(Ids.Of(t.fConcurrentTouple));
        W.WriteInteger(Ids.Of(t.fNextTouple));
        W.WriteInteger(t.fStartOffSet);
        W.WriteInteger(t.fModuleSize);
        W.WriteInteger(t.fPrimModuleSize);
        // A slot the format keeps; it is written as 0, and the reader reads it and discards it.
        W.WriteInteger(0);
        W.WriteInteger(t.fPrimStartOffSet);
        W.WriteBoolean(t.fIsPartClas);
        W.WriteInteger(Ids.Of(t.fImportedTeacher));
        W.WriteInteger(Ids.Of(t.fImportedClas));
        W.WriteInteger(Ids.Of(t.fImportedSubject));
        W.WriteInteger(Ids.Of(t.fImportedRoom));
        W.WriteInteger(Ids.Of(t.fImportedPeriod));
    }

    // A resource list without its built-in entries.
    template <class T>
    void List(const TResList<T>& list, int builtIn)
    {
        // Skips the first builtIn entries, such as the six built-in rules, in both the count and
        // the records; std::max keeps the count at 0 when a list holds fewer. The reader appends
        // each record after whatever its list already holds.
        W.WriteInteger(std::max(0, list.Count() - builtIn));
        W.WriteListBegin();
        for (int i = builtIn; i < list.Count(); ++i) Record(*list[i]);
        W.WriteListEnd();
    }

    // Planning counters in the order TReader::PlanningState reads them. InitAntalByt,
    // BugFixParameter and TotalIterations appear twice in the format, and the reader keeps the
    // later copy, so both copies are written from the same field.
    void PlanningState()
    {
        const TKoData& d = Data;
        W.WriteInteger(d.TotalIterations);
        W.WriteFloat(d.BugFixParameter);
        W.WriteFloat(d.Konst);
        W.WriteInteger(d.TotalHard);
        W.WriteInteger(d.TotalSoft);
        W.WriteInteger(d.TotalKeep);
        W.WriteInteger(d.TotalNone);
        W.WriteBoolean(d.PlanningInitiating);
        W.WriteInteger(d.InitAntalByt);
        W.WriteInteger(d.AntalBytKonst);
        W.WriteInteger(d.InitAntalByt);
        W.WriteFloat(d.BugFixParameter);
        W.WriteInteger(d.TotalIterations);
        W.WriteInteger(d.TidligereTotalBug);
        W.WriteFloat(d.Tmultiplikator);
        W.WriteInteger(d.AntalByt);
        W.WriteFloat(d.TotMulGangeTidlTotBug);
        W.WriteInteger(d.AB);
        // Read back as the timetable's days and hours, which size every grid in the file.
        W.WriteInteger(d.FGreloPeriod);
        W.WriteInteger(d.FGreloTimer);
        W.WriteBoolean(d.UseMultiLocations);
        Matrix(d.fAllowedLocationChanges);
    }

    // Lists in the order the reader reads them. Lessons come last, after every list they refer to,
    // and they skip no built-in entry.
    void Document()
    {
        PlanningState();
        List(Data.TeacherList, 1);
        List(Data.ClasList, 1);
        List(Data.SubjectList, 1);
        List(Data.RoomList, 1);
        List(Data.RuleList, 6);
        List(Data.PeriodList, 1);
        List(Data.ToupleList, 0);
    }

    void Views(const TTimetableExtras& extras)
    {
        // Exactly OverviewColumnCount entries: empty columns pad a shorter extras list, and
        // entries beyond the count are dropped.
        const int n = OverviewColumnCount(Data);
        W.WriteInteger(n);
        for (int i = 0; i < n; ++i) {
            const TGreloObject* o = i < int(extras.OverviewColumns.size()) ? extras.OverviewColumns[size_t(i)] : nullptr;
            // Looked up by address only: a deleted resource is not touched.
            if (const int id = Ids.Of(o); id >= 0) {
                W.WriteInteger(o->Kind());
                W.WriteInteger(id);
            } else {
                // An empty column, or one whose object is in no list, is written as rtAny with ID
                // -1.
                W.WriteInteger(rtAny);
                W.WriteInteger(-1);
            }
        }
        // The normal view's selection is never stored.
        W.WriteInteger(rtTeacher);
        // An index of -1 makes ReadNormalView give no selection.
        W.WriteInteger(-1);
    }
};

// ---------------------------------------------------------------------------
// Reading

struct TReader {
    // Reads in the order TWriter writes. The caller sets Budget, and sets Days and Hours through
    // ReadTimetable's setSize, before any list is read.
    TReader(TValueReader& r, TFileIDTypes kind, TKoData& data) : R(r), Kind(kind), Data(data) {}
    TValueReader& R;
    TFileIDTypes Kind;
    TKoData& Data;
    // The grid size of every object read; it stays 5 × 8 until the planning state or the header
    // gives the file's size.
    int Days = 5, Hours = 8;
    // Bytes of grid memory still allowed; each object read is charged before it is made.
    qint64 Budget = 0;
    // ClassAt and RoomAt are one behind list indices because of the none entry at index 0, so
    // class c is at ClassAt[c-1]. LessonAt matches lesson indices.
    std::vector<qint64> ClassAt, RoomAt, LessonAt; // record offsets, for errors

    // Set when the file states something no document can hold (a reference
    // outside its list, a circle, a size beyond any school): such a file is
    // refused whole. Other read errors end the read with what was complete.
    bool Refused = false;
    int LessonCount = 0; // as the file states it

    // File kinds are ordered, so a field introduced with kind k is present in every file of kind k
    // or later.
    bool Has(TFileIDTypes k) const { return Kind >= k; }
    // Marks the error as a refusal before failing, so ReadTimetable's catch rethrows it instead of
    // keeping a partial document.
    [[noreturn]] void Refuse(qint64 at, const QString& message)
    {
        Refused = true;
        R.FailAt(at, message);
    }
    [[noreturn]] void Refuse(const QString& message)
    {
        Refused = true;
        R.Fail(message);
    }

    // Takes the memory of an object's grids out of the budget.
    void Charge(qint64 bytesPerCell)
    {
        // Each object costs its cells plus 512 bytes. A teacher, charged 56 bytes per cell, in a 5
        // × 8 timetable costs 56 × 40 + 512 = 2752. Once the budget falls below 0 the file is
        // refused.
        Budget -= bytesPerCell * Days * Hours + 512;
        if (Budget < 0) Refuse(QStringLiteral("the file holds more objects than its size can describe"));
    }

    TRessourceMemo Memo()
    {
        const int n = R.ReadCount(2);
        TRessourceMemo memo;
        memo.reserve(n);
        for (int i = 0; i < n; ++i) memo.append(R.ReadString());
        return memo;
    }
    void OptionalMemo(std::optional<TRessourceMemo>& memo)
    {
        if (R.ReadBoolean()) memo = Memo();
    }

    template <class T>
    void Matrix(TMatrix<T>& m, int rows, int cols)
    {
        // Offset of the matrix, so errors point at its size fields.
        const qint64 at = R.Position();
        const int r = R.ReadInteger();
        const int c = R.ReadInteger();
        // Negative sizes are refused. A size larger than the rest of the file can hold, counting 1
        // byte per boolean and 2 per integer, only ends the read, as a cut-off file would. For
        // example, a 1000 × 1000 integer matrix needs 2,000,000 bytes left.
        if (r < 0 || c < 0) Refuse(at, QStringLiteral("matrix of %1 x %2").arg(r).arg(c));
        const qint64 elementBytes = std::is_same_v<T, bool> ? 1 : 2;
        if (qint64(r) * c * elementBytes > R.Remaining())
            R.FailAt(at, QStringLiteral("matrix of %1 x %2 exceeds what is left of the file").arg(r).arg(c));
        // The stored size is read in full, whatever the document's size, so the reader stays in
        // step with the file.
        m.SetSize(r, c);
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j) {
                if constexpr (std::is_same_v<T, bool>) m.SetElement(i, j, R.ReadBoolean());
                else m.SetElement(i, j, R.ReadInteger());
            }
        // Grids always have the document's size; what lies outside is dropped.
        m.SetSize(rows, cols);
    }

    void Common(TGreloObject& o, bool lesson)
    {
        o.ID = R.ReadInteger();
        o.Tag = R.ReadInteger();
        // Lessons drop their stored tag and start with 0.
        if (lesson) o.Tag = 0;
        o.ResName = R.ReadString();
        o.Color = R.ReadInteger();
        o.Standard = R.ReadBoolean();
        o.StandardRessource = R.ReadBoolean();
        o.ResComment = R.ReadString();
        OptionalMemo(o.ResMemo);
        OptionalMemo(o.RessourceTableMemo);
        // Only kinds from fitKo2003 on store the lock grid, and all Days × Hours booleans must be
        // read even where none is kept. Once the grid has rows, every later cell is set, false
        // ones too.
        if (Has(fitKo2003))
            for (int d = 1; d <= Days; ++d)
                for (int h = 1; h <= Hours; ++h)
                    // Lessons keep an empty lock grid unless a lock is stored.
                    if (const bool v = R.ReadBoolean(); v || o.FLockMatrix.Rows() > 0) o.SetLock(d, h, v);
    }

    void DayRules(TDayRules& r)
    {
        Matrix(r.fBlocking, Days, Hours);
        Matrix(r.fAllowedStart, Days, Hours);
        Matrix(r.fAllowedFinish, Days, Hours);
        Matrix(r.fMinLessons, Days, 1);
        Matrix(r.fMaxLessons, Days, 1);
        Matrix(r.fMustBePresent, Days, 1);
    }

    void SimpleRules(TDayRules& r)
    {
        r.AdvParm = R.ReadBoolean();
        r.SimpleMinLessons = R.ReadInteger();
        r.SimpleMaxLessons = R.ReadInteger();
        r.SimpleLatestStart = R.ReadInteger();
        r.SimpleEarliestFinish = R.ReadInteger();
        r.SimpleMustBePresent = R.ReadBoolean();
    }

    void Record(TTeacher& t)
    {
        Common(t, false);
        SimpleRules(t);
        t.Capacity = R.ReadInteger();
        t.MaxFreePeriods = R.ReadInteger();
        if (Has(fitKo98_2A)) t.ResControlCount = R.ReadInteger();
        if (Has(fitKo2013_2)) t.MaxLocationChanges = R.ReadInteger();
        if (Has(fitKo2015_1)) {
            t.OptimalFreePeriodsMinLessons = R.ReadInteger();
            t.OptimalFreePeriodsMaxLessons = R.ReadInteger();
        }
        if (Has(fitKo2017_0)) t.MaxTimeSpanOfHours = R.ReadFloat();
        DayRules(t);
        // A stored 0 minimum becomes 1 and a 0 maximum becomes the number of hours; with 8 hours,
        // a 0 maximum reads as 8.
        for (int d = 1; d <= Days; ++d) {
            if (t.fMinLessons(d, 1) == 0) t.fMinLessons.SetElement(d, 1, 1);
            if (t.fMaxLessons(d, 1) == 0) t.fMaxLessons.SetElement(d, 1, Hours);
        }
    }

    void Record(TClas& c)
    {
        Common(c, false);
        SimpleRules(c);
        c.MaxFreePeriods = R.ReadInteger();
        if (Has(fitKo98_2A)) c.ResControlCount = R.ReadInteger();
        if (Has(fitKo2013_2)) c.MaxLocationChanges = R.ReadInteger();
        DayRules(c);
        // For classes a 0 maximum becomes 1, not the number of hours as it does for teachers.
        for (int d = 1; d <= Days; ++d) {
            if (c.fMinLessons(d, 1) == 0) c.fMinLessons.SetElement(d, 1, 1);
            if (c.fMaxLessons(d, 1) == 0) c.fMaxLessons.SetElement(d, 1, 1);
        }
        // Members and main teacher stay as raw indices; CheckClassGroups drops members outside the
        // list. Older kinds leave the members empty and the main teacher at -1.
        c.fStoredLinks = true;
        c.StoredMemberIndices.clear();
        c.StoredMainTeacherIndex = -1;
        if (Has(fitKo2010_1)) {
            const int n = R.ReadCount(2);
            for (int i = 0; i < n; ++i) c.StoredMemberIndices.push_back(R.ReadInteger());
        }
        if (Has(fitKo2020_1)) c.StoredMainTeacherIndex = R.ReadInteger();
    }

    void Record(TSubject& s)
    {
        Common(s, false);
        s.fSubjectRepetition = R.ReadBoolean();
        s.fSubjectGroup = R.ReadInteger();
        // Kinds before fitKo2006_1 lack the flag and take it from fSubjectRepetition.
        s.fHighPriority = Has(fitKo2006_1) ? R.ReadBoolean() : s.fSubjectRepetition;
    }

    void Record(TRoom& r)
    {
        Common(r, false);
        if (Has(fitKo98_2A)) r.ResControlCount = R.ReadInteger();
        // Capacities outside 0 to MaxRoomCapacity are refused; groups get theirs recomputed in
        // CheckRoomGroups.
        r.Capacity = Bounded(0, MaxRoomCapacity, "room capacity");
        // Kept as a raw index. CheckRoomGroups ignores values outside the list and a room naming
        // itself.
        r.GroupID = R.ReadInteger();
        // The none room is never a group.
        if (r.GroupID <= 0) r.GroupID = -1;
        r.fStoredLinks = true;
        if (Has(fitKo2021_0)) r.RoomPriority_B = R.ReadBoolean();
        r.IsGroup = R.ReadBoolean();
        // Older kinds store no location and get 1; stored values are clamped into 1 to 8, so 0
        // reads as 1 and 12 as 8.
        r.SetLocation(static_cast<TLocation>(Has(fitKo2013_0) ? std::clamp(R.ReadInteger(), 1, 8) : 1));
        Matrix(r.fBlocking, Days, Hours);
    }

    void Record(TRule& r)
    {
        Common(r, false);
        Matrix(r.fBlocking, Days, Hours);
    }

    void Record(TPeriod& p)
    {
        Common(p, false);
        p.fStartDate = R.ReadDate();
        p.fEndDate = R.ReadDate();
    }

    // A mandatory reference into a list of `count` entries.
    int Reference(int count, const char* what)
    {
        // Refuses any value outside 0 to count-1, so a list of five accepts 0 to 4.
        const qint64 at = R.Position();
        const int v = R.ReadInteger();
        if (v < 0 || v >= count)
            Refuse(at, QStringLiteral("%1 %2 is not in its list of %3").arg(QLatin1String(what)).arg(v).arg(count));
        return v;
    }
    // Like Reference, but for a value range in which both ends are allowed.
    int Bounded(int lo, int hi, const char* what)
    {
        const qint64 at = R.Position();
        const int v = R.ReadInteger();
        if (v < lo || v > hi) Refuse(at, QStringLiteral("%1 %2 out of range").arg(QLatin1String(what)).arg(v));
        return v;
    }

    // Reads one lesson; lessons is the count the file states, so start lessons may name lessons
    // not yet read. Resource references are checked against lists read earlier, and links between
    // lessons are kept in fStored for the later checks.
    void Record(TTouple& t, int lessons)
    {
        Common(t, true);
        auto s = std::make_unique<TTouple::TStoredLinks>();
        // The code TWriter::StandardRuleCode writes; it is not range-checked here.
        s->StandardRuleNumber = R.ReadInteger();
        t.fEnabled = Has(fitKo2006) ? R.ReadBoolean() : true;
        t.fUnmovable = R.ReadBoolean();
        t.fAutoLock = R.ReadBoolean();
        t.fIgnoreClas = R.ReadBoolean();
        t.fIgnoreTeacher = R.ReadBoolean();
        t.fIgnoreRoom = R.ReadBoolean();
        t.fIgnoreRule = R.ReadBoolean();
        t.fIgnoreSubject = R.ReadBoolean();
        // A position outside the timetable is no position.
        auto position = [&](int& day, int& hour) {
            day = R.ReadInteger();
            hour = R.ReadInteger();
            // With 5 days and 8 hours, day 6 hour 3 becomes 0, 0, as does hour 0 on any day.
            if (day < 1 || day > Days || hour < 1 || hour > Hours) day = hour = 0;
        };
        int prevDay, prevHour, day, hour;
        position(prevDay, prevHour);
        position(day, hour);
        t.fPrevDay = prevDay;
        t.fPrevHour = prevHour;
        t.fDay = day;
        t.fHour = hour;
        s->Teacher = Reference(Data.TeacherList.Count(), "teacher");
        s->Clas = Reference(Data.ClasList.Count(), "class");
        s->Subject = Reference(Data.SubjectList.Count(), "subject");
        s->Room = Reference(Data.RoomList.Count(), "room");
        {
            const qint64 at = R.Position();
            int rule = R.ReadInteger();
            // Older files have five built-in rules where there now are six.
            if (!Has(fitKo2013_0) && rule > 4) ++rule;
            // An old file's rule 5 is read as 6; after the shift the index must lie within the
            // rule list.
            if (rule < 0 || rule >= Data.RuleList.Count())
                Refuse(at, QStringLiteral("rule %1 is not in its list of %2").arg(rule).arg(Data.RuleList.Count()));
            s->Rule = rule;
        }
        // Kinds without periods put every lesson in period 0.
        s->Period = Has(fitKo2017_1) ? Reference(Data.PeriodList.Count(), "period") : 0;
        // Checked against the stated lesson count, not against the lessons read so far.
        // KeepWholeBindings handles a read that ends before the named lesson.
        s->Start = Reference(lessons, "start lesson");
        s->PrimStart = Reference(lessons, "primary start lesson");
        // These three links are not range-checked here; KeepWholeBindings and CheckLessonLinks
        // both treat values outside the lesson list as no link.
        s->Ressource = R.ReadInteger();
        s->Concurrent = R.ReadInteger();
        s->Next = R.ReadInteger();
        // Offsets must lie in 0 to 254 and module sizes in 0 to 255; anything else refuses the
        // file.
        t.fStartOffSet = Bounded(0, MaxStoredModuleSize - 1, "offset");
        t.fModuleSize = Bounded(0, MaxStoredModuleSize, "module size");
        t.fPrimModuleSize = Bounded(0, MaxStoredModuleSize, "module size");
        // The slot TWriter writes as 0; its value is discarded.
        R.ReadInteger();
        t.fPrimStartOffSet = Bounded(0, MaxStoredModuleSize - 1, "offset");
        t.fIsPartClas = Has(fitKo2012_1) ? R.ReadBoolean() : false;
        // Files before fitKo2015_0 store no imported resources, so each takes the resource the
        // lesson now has. The four stored ones are not range-checked.
        if (Has(fitKo2015_0)) {
            s->ImportedTeacher = R.ReadInteger();
            s->ImportedClas = R.ReadInteger();
            s->ImportedSubject = R.ReadInteger();
            s->ImportedRoom = R.ReadInteger();
        } else {
            s->ImportedTeacher = s->Teacher;
            s->ImportedClas = s->Clas;
            s->ImportedSubject = s->Subject;
            s->ImportedRoom = s->Room;
        }
        s->ImportedPeriod = Has(fitKo2017_1) ? R.ReadInteger() : s->Period;
        // Set only once the whole record is read, so every lesson that reaches the list has its
        // stored links.
        t.fStored = std::move(s);
    }

    // Reads a stated count of records and appends them; bytesPerCell is what Charge takes per grid
    // cell of each object.
    template <class T>
    void List(TResList<T>& list, qint64 bytesPerCell, std::vector<qint64>* offsets = nullptr)
    {
        const int n = R.ReadCount();
        R.ReadListBegin();
        for (int i = 0; i < n; ++i) {
            if (offsets) offsets->push_back(R.Position());
            // Charged before the object is made, so an excessive count is refused before its
            // memory is taken.
            Charge(bytesPerCell);
            auto o = std::make_unique<T>(Days, Hours);
            // If Record throws, the unique_ptr frees the half-read object, so the list holds only
            // records read whole.
            Record(*o);
            list.Insert(list.Count(), o.release());
        }
        R.ReadListEnd();
    }

    void Lessons()
    {
        const int n = R.ReadCount();
        // Kept before any lesson is read, since each record's start references are checked against
        // it.
        LessonCount = n;
        R.ReadListBegin();
        for (int i = 0; i < n; ++i) {
            LessonAt.push_back(R.Position());
            Charge(2);
            auto t = std::make_unique<TTouple>(Days, Hours);
            Record(*t, n);
            Data.ToupleList.Insert(Data.ToupleList.Count(), t.release());
        }
        R.ReadListEnd();
    }

    // After a read that broke off inside the lessons: keeps every binding
    // whose lessons were all read. A lesson goes with the lessons it names
    // (start, primary start, links); a group of lessons that names one the
    // file did not get to is dropped whole.
    void KeepWholeBindings()
    {
        // Splits the lessons read into sets joined by their links (union-find with path halving).
        // A set is broken when any member names a lesson at or beyond the number read but below
        // LessonCount; broken sets are deleted and the rest renumbered. With LessonCount 10 and 6
        // lessons read, if lesson 4 has Next 7 and lesson 2 names 4 as its start, both 2 and 4 go.
        const int read = Data.ToupleList.Count();
        std::vector<int> parent(static_cast<size_t>(read));
        for (int i = 0; i < read; ++i) parent[size_t(i)] = i;
        // Returns the set's representative, halving the path on the way so later lookups are
        // shorter.
        auto root = [&](int i) {
            while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            return i;
        };
        std::vector<char> broken(size_t(read), 0);
        for (int i = 0; i < read; ++i) {
            const TTouple::TStoredLinks& s = *Data.ToupleList[i]->fStored;
            for (int link : {s.Start, s.PrimStart, s.Next, s.Concurrent, s.Ressource}) {
                if (link < 0 || link >= LessonCount) continue; // names no lesson
                // A link to a lesson the file stated but never delivered breaks this lesson; any
                // other in-range link joins the two sets.
                if (link >= read) broken[size_t(i)] = 1;
                else parent[size_t(root(i))] = root(link);
            }
        }
        // Moves each lesson's mark to its set's root, so one broken lesson drops its whole set.
        for (int i = 0; i < read; ++i)
            if (broken[size_t(i)]) broken[size_t(root(i))] = 1;
        std::vector<int> newIndex(size_t(read), -1);
        std::vector<TTouple*> kept;
        std::vector<qint64> keptAt;
        for (int i = 0; i < read; ++i) {
            TTouple* t = Data.ToupleList[i];
            if (broken[size_t(root(i))]) {
                delete t;
                continue;
            }
            newIndex[size_t(i)] = int(kept.size());
            kept.push_back(t);
            keptAt.push_back(LessonAt[size_t(i)]);
        }
        // The kept lessons are inserted again, in their old order, after the list is cleared.
        Data.ToupleList.Clear();
        for (TTouple* t : kept) {
            TTouple::TStoredLinks& s = *t->fStored;
            for (int* link : {&s.Start, &s.PrimStart, &s.Next, &s.Concurrent, &s.Ressource})
                if (*link >= 0 && *link < LessonCount) *link = newIndex[size_t(*link)];
            Data.ToupleList.Insert(Data.ToupleList.Count(), t);
        }
        // From here on, LessonCount and LessonAt describe the kept list, for the error offsets of
        // CheckLessonLinks.
        LessonCount = int(kept.size());
        LessonAt = std::move(keptAt);
    }

    // Teaching groups may nest, but not in a circle nor without end.
    void CheckClassGroups()
    {
        // Classes are taken from index 1, since index 0 is the none class, which takes part in no
        // group.
        const int n = Data.ClasList.Count();
        std::vector<std::vector<int>> members(static_cast<size_t>(n));
        for (int i = 1; i < n; ++i) {
            TClas* c = Data.ClasList[i];
            // The none class is no member of anything.
            std::erase_if(c->StoredMemberIndices, [n](int m) { return m <= 0 || m >= n; });
            members[size_t(i)] = c->StoredMemberIndices;
        }
        // Longest chain of members below each class, by depth-first search.
        std::vector<int> depth(size_t(n), -1); // -1 unvisited, -2 on the path
        for (int root = 1; root < n; ++root) {
            if (depth[size_t(root)] >= 0) continue;
            // An iterative depth-first search: each stack entry is a class and the index of its
            // next member to visit, so long chains need no deep recursion.
            std::vector<std::pair<int, size_t>> stack{{root, 0}};
            depth[size_t(root)] = -2;
            while (!stack.empty()) {
                // The references point into the stack's last entry; after a push the loop
                // continues and binds them again before they are used.
                auto& [c, next] = stack.back();
                if (next < members[size_t(c)].size()) {
                    const int m = members[size_t(c)][next++];
                    // A member still on the search path closes a circle; a class that names itself
                    // is caught here too.
                    if (depth[size_t(m)] == -2)
                        Refuse(ClassAt[size_t(c - 1)], QStringLiteral("class %1 is a member of itself").arg(c));
                    if (depth[size_t(m)] == -1) {
                        depth[size_t(m)] = -2;
                        stack.push_back({m, 0});
                    }
                    continue;
                }
                // All members are done, so the depth is one more than the deepest member, or 0 for
                // a class without members. If 3 holds 4 and 4 holds 5, the depths are 2, 1 and 0.
                int d = 0;
                for (int m : members[size_t(c)]) d = std::max(d, depth[size_t(m)] + 1);
                if (d > MaxGroupDepth)
                    Refuse(ClassAt[size_t(c - 1)], QStringLiteral("teaching groups nested too deep"));
                depth[size_t(c)] = d;
                stack.pop_back();
            }
        }
    }

    // Room groups may not form a circle nor a chain without end. A room is a
    // group exactly when rooms name it as theirs, and a group's capacity is
    // its members' sum, counted from the innermost groups out, so that the
    // list's own recount comes to the same in any order.
    void CheckRoomGroups()
    {
        // First refuses chains of groups that never end, then gives every group the sum of its
        // members' capacities.
        const int n = Data.RoomList.Count();
        // The room's group, or -1 when it names none, the none room, a room outside the list, or
        // itself.
        auto group = [&](int i) {
            const int g = Data.RoomList[i]->GroupID;
            return g > 0 && g < n && g != i ? g : -1;
        };
        std::vector<std::vector<int>> members(static_cast<size_t>(n));
        for (int i = 1; i < n; ++i) {
            // A chain longer than the list or than MaxGroupDepth is refused. A walk can outgrow
            // the list only by going round a circle, and the cap also bounds the recursion of
            // capacityOf below.
            int steps = 0;
            for (int g = group(i); g > 0; g = group(g))
                if (++steps > std::min(n, MaxGroupDepth))
                    Refuse(RoomAt[size_t(i - 1)], QStringLiteral("room groups form a circle"));
            // The room is listed under its group, so membership follows from GroupID alone,
            // whatever IsGroup the file stored.
            if (group(i) > 0) members[size_t(group(i))].push_back(i);
        }
        std::vector<int64_t> capacity(size_t(n), -1);
        // Memoised recursion from the innermost groups out; capacity holds -1 until a room is
        // done.
        auto capacityOf = [&](auto&& self, int i) -> int64_t {
            if (capacity[size_t(i)] >= 0) return capacity[size_t(i)];
            TRoom* r = Data.RoomList[i];
            // A room that no room names is no group, and a stored group without members gets
            // capacity 1.
            if (members[size_t(i)].empty()) {
                if (r->IsGroup) r->Capacity = 1;
                r->IsGroup = false;
            } else {
                int64_t sum = 0;
                // Rooms of 30 and 25 naming room 4 give it 55; a group of groups adds up those
                // sums.
                for (int m : members[size_t(i)]) sum += self(self, m);
                if (sum > std::numeric_limits<int32_t>::max() / 2)
                    Refuse(RoomAt[size_t(i - 1)], QStringLiteral("room group of capacity %1").arg(sum));
                r->IsGroup = true;
                r->Capacity = int(sum);
            }
            return capacity[size_t(i)] = r->Capacity;
        };
        // Every room is visited, so each one's IsGroup and Capacity are settled, including rooms
        // that are no group.
        for (int i = 1; i < n; ++i) capacityOf(capacityOf, i);
    }

    // Each lesson is linked from at most one other, without circles, no
    // binding is deeper than any real one, and a lesson that follows another
    // in its binding (next or concurrent) names the same start lesson: one
    // that named itself would be a binding of its own as well, placed twice.
    void CheckLessonLinks()
    {
        // Works in three passes: every link target gets one parent, the parent chains give each
        // lesson's depth, and concurrent and next lessons must share their linker's start.
        const int n = Data.ToupleList.Count();
        std::vector<int> parent(size_t(n), -1);
        // A lesson's start, or the lesson itself when its start index lies outside the list.
        auto startOf = [&](int i) {
            const int start = Data.ToupleList[i]->fStored->Start;
            return start >= 0 && start < n ? start : i;
        };
        // Ressource, Concurrent and Next each make this lesson the parent of their target. A
        // second parent, or a link to itself, refuses the file.
        for (int i = 0; i < n; ++i) {
            const TTouple::TStoredLinks& s = *Data.ToupleList[i]->fStored;
            for (int link : {s.Ressource, s.Concurrent, s.Next}) {
                if (link < 0 || link >= n) continue;
                if (parent[size_t(link)] != -1 || link == i)
                    Refuse(LessonAt[size_t(i)], QStringLiteral("lesson %1 is linked twice").arg(link));
                parent[size_t(link)] = i;
            }
        }
        // depth is -1 for unseen lessons and -2 for those on the chain now being walked; a walk
        // stops at the first lesson that already has a depth.
        std::vector<int> depth(size_t(n), -1);
        std::vector<int> path;
        for (int i = 0; i < n; ++i) {
            path.clear();
            int x = i;
            while (x >= 0 && depth[size_t(x)] == -1) {
                depth[size_t(x)] = -2;
                path.push_back(x);
                x = parent[size_t(x)];
            }
            // Meeting a lesson of the current walk means the parents loop back.
            if (x >= 0 && depth[size_t(x)] == -2)
                Refuse(LessonAt[size_t(i)], QStringLiteral("the links of lesson %1 form a circle").arg(i));
            // Depths count down from an unlinked lesson at 0, and the walked chain takes the next
            // ones, so a lesson two links below an unlinked one has depth 2.
            int d = x >= 0 ? depth[size_t(x)] : -1;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                depth[size_t(*it)] = ++d;
                if (d > MaxBindingDepth)
                    Refuse(LessonAt[size_t(*it)], QStringLiteral("a binding too deep to be real"));
            }
        }
        // If lesson 0 has Next 1, lesson 1 must name the same start as 0; if 0 starts at 0 and 1
        // starts at itself, the file is refused.
        for (int i = 0; i < n; ++i) {
            const TTouple::TStoredLinks& s = *Data.ToupleList[i]->fStored;
            for (int link : {s.Concurrent, s.Next})
                if (link >= 0 && link < n && startOf(link) != startOf(i))
                    Refuse(LessonAt[size_t(link)],
                           QStringLiteral("lesson %1 follows lesson %2 but names another start").arg(link).arg(i));
        }
    }

    // Defaults for what the file lacks. ReadTimetable's own copy starts from the options stream
    // and is replaced whole when the file has a planning state.
    struct TPlanningState {
        int64_t TotalIterations = 0;
        double BugFixParameter = 1, Konst = 0, Tmultiplikator = 0, TotMulGangeTidlTotBug = 0;
        int TotalHard = 0, TotalSoft = 0, TotalKeep = 0, TotalNone = 0;
        bool PlanningInitiating = false;
        int InitAntalByt = 0, AntalBytKonst = 0, TidligereTotalBug = 0, AntalByt = 0, AB = 0;
        int Days = 5, Hours = 8;
        bool UseMultiLocations = false;
        TBoolMatrix AllowedLocationChanges;
    };

    // Reads in the order TWriter::PlanningState writes.
    TPlanningState PlanningState()
    {
        TPlanningState p;
        p.TotalIterations = R.ReadInt64();
        p.BugFixParameter = R.ReadFloat();
        p.Konst = R.ReadFloat();
        p.TotalHard = R.ReadInteger();
        p.TotalSoft = R.ReadInteger();
        p.TotalKeep = R.ReadInteger();
        p.TotalNone = R.ReadInteger();
        p.PlanningInitiating = R.ReadBoolean();
        p.InitAntalByt = R.ReadInteger();
        p.AntalBytKonst = R.ReadInteger();
        // The repeated InitAntalByt, BugFixParameter and TotalIterations overwrite the first
        // copies, so the later ones count.
        p.InitAntalByt = R.ReadInteger();
        p.BugFixParameter = R.ReadFloat();
        p.TotalIterations = R.ReadInt64();
        p.TidligereTotalBug = R.ReadInteger();
        p.Tmultiplikator = R.ReadFloat();
        p.AntalByt = R.ReadInteger();
        p.TotMulGangeTidlTotBug = R.ReadFloat();
        p.AB = R.ReadInteger();
        // What the writer stores as FGreloPeriod and FGreloTimer; ReadTimetable checks their range
        // before sizing anything by them.
        p.Days = R.ReadInteger();
        p.Hours = R.ReadInteger();
        if (Has(fitKo2013_0)) p.UseMultiLocations = R.ReadBoolean();
        // Read here rather than through Matrix, which would cut it to Days × Hours; ReadTimetable
        // sizes it to Hours × 1 afterwards.
        if (Has(fitKo2013_1)) {
            const qint64 at = R.Position();
            const int rows = R.ReadInteger(), cols = R.ReadInteger();
            if (rows < 0 || cols < 0) Refuse(at, QStringLiteral("matrix of %1 x %2").arg(rows).arg(cols));
            if (qint64(rows) * cols > R.Remaining())
                R.FailAt(at, QStringLiteral("matrix of %1 x %2 exceeds what is left of the file").arg(rows).arg(cols));
            p.AllowedLocationChanges.SetSize(rows, cols);
            for (int i = 1; i <= rows; ++i)
                for (int j = 1; j <= cols; ++j) p.AllowedLocationChanges.SetElement(i, j, R.ReadBoolean());
        }
        return p;
    }
};

// Keeps a stored type within rtTeacher to rtSubject and uses rtClas otherwise; the index must lie
// within that type's list, or it becomes -1.
TNormalViewSelection ReadNormalView(TValueReader& r, const TKoData& data)
{
    TNormalViewSelection s;
    const int type = r.ReadInteger();
    const int index = r.ReadInteger();
    s.Type = type >= rtTeacher && type <= rtSubject ? static_cast<TRessourceType>(type) : rtClas;
    // const_cast only for the lookup; the list is only counted.
    const TRessourceList* list = const_cast<TKoData&>(data).GetListFromRessource(s.Type);
    s.Index = index >= 0 && index < list->Count() ? index : -1;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------

TFileIDTypes ReadFileKind(TValueReader& reader, QString* version)
{
    // Maps the leading version string to a file kind and throws EUnknownFileFormat with the text
    // when it names none; version receives the text either way.
    const QString v = reader.ReadString();
    if (version) *version = v;
    const std::optional<TFileIDTypes> kind = FileKindOf(v);
    if (!kind) throw EUnknownFileFormat(v);
    return *kind;
}

// Writes the version string, options, header bytes, labels, memo flag and memo, document and
// views, in the order ReadTimetable reads them.
void WriteTimetable(QIODevice& device, const TKoData& data, const TTimetableExtras& extras)
{
    TValueWriter w(device);
    w.WriteString(FileVersionString(CurrentFileKind));
    extras.Options.WriteStream(w, data);
    TFileHeader header = extras.Header;
    // The header carries the current size, which the reader uses when the file has no planning
    // state or a read ends before it.
    header.SetHours(data.Grelotimer());
    header.SetDays(data.Greloperiod());
    const auto bytes = header.FileBytes();
    w.Write(bytes.data(), qint64(bytes.size()));
    TTableOptions().WriteStream(w, extras.Labels);
    // The memo follows only when it has lines.
    w.WriteBoolean(!extras.Memo.isEmpty());
    // Grids are written with the document's current day and hour counts.
    TWriter doc{w, data, TIds(data), data.Greloperiod(), data.Grelotimer()};
    if (!extras.Memo.isEmpty()) doc.Memo(extras.Memo);
    doc.Document();
    doc.Views(extras);
    w.Flush();
}

// Produces the same output, collected in memory.
QByteArray WriteTimetable(const TKoData& data, const TTimetableExtras& extras)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTimetable(buffer, data, extras);
    return bytes;
}

// Reads the whole device into memory first; the byte count also sets the grid budget.
TLoadedTimetable ReadTimetable(QIODevice& device, const TTimetableExtras& current)
{
    if (!device.isReadable()) throw EReadError(0, QStringLiteral("the file cannot be read"));
    return ReadTimetable(device.readAll(), current);
}

// Parses a whole file. A refusal throws, while any other read error returns what was read, with
// ReadIncomplete set.
TLoadedTimetable ReadTimetable(const QByteArray& bytes, const TTimetableExtras& current)
{
    TValueReader r(bytes);
    r.SetStage(rsVersion);
    TLoadedTimetable result;
    result.Kind = ReadFileKind(r, &result.Version);
    if (result.Kind == fitUnknown) throw EUnknownFileFormat(result.Version);
    const TFileIDTypes kind = result.Kind;
    auto has = [kind](TFileIDTypes k) { return kind >= k; };

    TTimetableExtras& x = result.Extras;
    // The file's options, labels and header are read into copies of the caller's current ones.
    x.Options = current.Options;
    x.Labels = current.Labels;
    x.Header = current.Header;

    r.SetStage(rsOptions);
    const TOptionsPlanningState optionsState = x.Options.ReadStream(r, kind);

    result.Data = std::make_unique<TKoData>();
    TKoData& data = *result.Data;
    TReader rd(r, kind, data);
    // The budget grows with the file: a 1 MiB file allows 256 + 64 = 320 MiB of grids.
    rd.Budget = BaseGridBudget + 64 * qint64(bytes.size());
    TReader::TPlanningState state;
    // Files without a planning state hold these three in the options stream.
    state.TotalIterations = optionsState.TotalIterations;
    state.BugFixParameter = optionsState.BugFixParameter;
    state.Konst = optionsState.Konst;
    bool sized = false;
    // Sizes the reader and the document together; sized tells the catch whether this has happened.
    auto setSize = [&](int days, int hours) {
        rd.Days = days;
        rd.Hours = hours;
        data.AdjustToSize(days, hours);
        sized = true;
    };

    try {
        r.SetStage(rsHeader);
        std::array<uint8_t, TFileHeader::Size> header;
        r.Read(header.data(), qint64(header.size()));
        x.Header.SetFileBytes(header);

        r.SetStage(rsLabels);
        // A demo header's version text is parsed as the random seed; if it does not parse, the
        // seed is 0 and BadDemoSeed is set.
        if (x.Header.IsDemo()) {
            bool ok = false;
            const qulonglong seed = x.Header.VersionText().toULongLong(&ok);
            result.RandomSeed = ok ? seed : 0;
            result.BadDemoSeed = !ok;
        }
        if (has(fitKo99_3A)) TTableOptions().ReadStream(r, kind, x.Labels);

        r.SetStage(rsObsolete);
        // Kinds up to fitKo2010_1 hold ObsoleteBlockSize bytes here, which are read and discarded.
        if (kind <= fitKo2010_1) {
            char obsolete[ObsoleteBlockSize];
            r.Read(obsolete, ObsoleteBlockSize);
        }

        r.SetStage(rsMemoFlag);
        if (r.ReadBoolean()) {
            r.SetStage(rsMemo);
            x.Memo = rd.Memo();
        }

        r.SetStage(rsDocument);
        // The header's size stands unless the file's planning state replaces it.
        state.Days = x.Header.Days();
        state.Hours = x.Header.Hours();
        const qint64 stateAt = r.Position();
        // The whole state is replaced, so the values taken from the options stream are dropped.
        if (has(fitKo2009_1)) state = rd.PlanningState();
        // Refused before anything is sized by it.
        if (state.Days < 1 || state.Days > MaxFileDays || state.Hours < 1 || state.Hours > MaxFileHours)
            rd.Refuse(stateAt, QStringLiteral("a timetable of %1 days and %2 hours").arg(state.Days).arg(state.Hours));
        setSize(state.Days, state.Hours);
        data.TotalIterations = state.TotalIterations;
        data.BugFixParameter = ToFloat(state.BugFixParameter);
        data.Konst = ToFloat(state.Konst);
        data.PlanningInitiating = state.PlanningInitiating;
        data.InitAntalByt = state.InitAntalByt;
        data.AntalBytKonst = state.AntalBytKonst;
        data.TidligereTotalBug = state.TidligereTotalBug;
        data.Tmultiplikator = ToFloat(state.Tmultiplikator);
        data.AntalByt = state.AntalByt;
        data.TotMulGangeTidlTotBug = ToFloat(state.TotMulGangeTidlTotBug);
        data.AB = state.AB;
        data.UseMultiLocations = state.UseMultiLocations;
        data.fAllowedLocationChanges = state.AllowedLocationChanges;
        // The matrix is kept at Hours × 1, whatever size the file stored.
        data.fAllowedLocationChanges.SetSize(state.Hours, 1);

        // The number after each list is what Charge takes per grid cell of its objects. Class
        // groups are checked as soon as classes are read, room groups as soon as rooms are, and
        // lesson links after all lessons.
        rd.List(data.TeacherList, 56);
        rd.List(data.ClasList, 24, &rd.ClassAt);
        rd.CheckClassGroups();
        rd.List(data.SubjectList, 1);
        rd.List(data.RoomList, 20, &rd.RoomAt);
        rd.CheckRoomGroups();
        rd.List(data.RuleList, 6);
        // Older kinds store no periods.
        if (has(fitKo2017_1)) rd.List(data.PeriodList, 1);
        rd.Lessons();
        rd.CheckLessonLinks();

        r.SetStage(rsViews);
        // Each column is a type and an ID; a type outside teacher to subject gives an empty
        // column.
        const int columns = r.ReadCount(4);
        for (int i = 0; i < columns; ++i) {
            const int type = r.ReadInteger();
            const int id = r.ReadInteger();
            TGreloObject* o = nullptr;
            if (type >= rtTeacher && type <= rtSubject)
                o = data.GetListFromRessource(static_cast<TRessourceType>(type))->GetAt(id);
            x.OverviewColumns.push_back(o);
        }
        // Kinds up to fitKo98_2A hold one more integer here, which is discarded.
        if (kind <= fitKo98_2A) r.ReadInteger();
        if (has(fitKo2003B)) x.NormalView = ReadNormalView(r, data);
    } catch (const EReadError& e) {
        // A refusal leaves no document.
        if (rd.Refused) throw;
        // The read broke off (a wrong tag, the end of the file): the document
        // keeps every record that was read whole and is made consistent. The
        // caller must not let a save replace the file with it unasked.
        result.ReadIncomplete = true;
        result.ReadErrorStage = e.Stage();
        result.ReadErrorText = e.Text();
        // The read broke off before the planning state, so the header's size is used when it lies
        // in range, and 5 × 8 otherwise.
        if (!sized) {
            const int days = x.Header.Days(), hours = x.Header.Hours();
            const bool fits = days >= 1 && days <= MaxFileDays && hours >= 1 && hours <= MaxFileHours;
            setSize(fits ? days : 5, fits ? hours : 8);
            state.Days = rd.Days;
            state.Hours = rd.Hours;
        }
        // The checks run again on what was read and can still refuse. KeepWholeBindings must come
        // before CheckLessonLinks, so that no link names a lesson that was not read.
        rd.CheckClassGroups();
        rd.CheckRoomGroups();
        rd.KeepWholeBindings();
        rd.CheckLessonLinks();
    }
    // Pads with empty columns or drops extra ones, so the list matches the document's column
    // count.
    x.OverviewColumns.resize(size_t(OverviewColumnCount(data)), nullptr);

    // Made whole: references, sorted lists, labels, bindings and placements.
    data.Awake();
    // The totals and the snapshot fields both take the stored counts.
    data.TotalHard = state.TotalHard;
    data.TotalSoft = state.TotalSoft;
    data.TotalKeep = state.TotalKeep;
    data.TotalNone = state.TotalNone;
    data.SnapShotHard = state.TotalHard;
    data.SnapShotSoft = state.TotalSoft;
    data.SnapShotKeep = state.TotalKeep;
    data.SnapShotNone = state.TotalNone;
    ApplyLabelsToDocument(x.Labels, data);
    data.UpdateRessources();
    // Seeds with the demo seed, or with 0.
    data.Seed(result.RandomSeed);
    return result;
}
