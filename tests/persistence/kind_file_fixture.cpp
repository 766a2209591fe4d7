/*
 * Writes a timetable file of the builder's kind as a flat stream of values through TValueWriter.
 * TBody::File drives the write in the order the reader expects, calling one method per section,
 * and each method emits its fields in sequence. Has() decides which fields a kind includes: a
 * field guarded by Has(k) appears in kind k and every later kind, so older kinds get a shorter
 * record. Builder knobs replace single values, and the counts and IDs written elsewhere assume the
 * defaults described in the header.
 */
#include "kind_file_fixture.h"

#include "persistence/value_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <array>

namespace {
struct TBody {
    TValueWriter& w;
    const TKindFileBuilder& b;
    // Kinds compare as ordered values, so this is true for the given kind and all later ones.
    bool Has(TFileIDTypes k) const { return b.Kind >= k; }

    // Writes a stored row count, a column count, then rows*cols values, with the first value set
    // to first and the rest set to rest. A nonzero storedRows changes only the stored count, not
    // how many values follow. For example, (6, 7, -2, 0, 5) writes 5, 7, then -2 followed by 41
    // zeros.
    void IntMatrix(int rows, int cols, int first = 0, int rest = 0, int storedRows = 0)
    {
        w.WriteInteger(storedRows ? storedRows : rows);
        w.WriteInteger(cols);
        for (int i = 0; i < rows * cols; ++i) w.WriteInteger(i == 0 ? first : rest);
    }
    // Same layout as IntMatrix, but every element is the same boolean and the stored row count
    // always matches.
    void BoolMatrix(int rows, int cols, bool value)
    {
        w.WriteInteger(rows);
        w.WriteInteger(cols);
        for (int i = 0; i < rows * cols; ++i) w.WriteBoolean(value);
    }
    // ID, Tag, name, colour, Standard, StandardRessource, comment, memos, locks.
    void Common(int id, const QString& name, bool withMemo = false, bool lockAt12 = false)
    {
        // Fields shared by every record. The memo count and its strings follow only when withMemo
        // is true. From fitKo2003 a Days x Hours lock grid follows, in which only day 1, hour 2 is
        // set, and only when lockAt12 is true.
        w.WriteInteger(id);
        w.WriteInteger(99);
        w.WriteString(name);
        w.WriteInteger(0x123456);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteString(name + QStringLiteral(" kommentar"));
        w.WriteBoolean(withMemo);
        if (withMemo) {
            w.WriteInteger(2);
            w.WriteString(QStringLiteral("memo 1"));
            w.WriteString(QStringLiteral("memo 2"));
        }
        w.WriteBoolean(false);
        if (Has(fitKo2003))
            for (int d = 1; d <= b.Days; ++d)
                for (int h = 1; h <= b.Hours; ++h) w.WriteBoolean(lockAt12 && d == 1 && h == 2);
    }
    // Six matrices per resource. The first is the blocking grid, whose stored row count the
    // storedRows knob can change. Two more all-zero days x hours grids follow, then the per-day
    // minimum and maximum, then one boolean per day.
    void DayRules(int blockFirst, int storedRows = 0)
    {
        IntMatrix(b.Days, b.Hours, blockFirst, 0, storedRows);
        IntMatrix(b.Days, b.Hours);
        IntMatrix(b.Days, b.Hours);
        IntMatrix(b.Days, 1, 1, 0); // minimum: 1 on day 1, 0 (repaired) after
        IntMatrix(b.Days, 1, 0, 0); // maximum: 0 (repaired) every day
        BoolMatrix(b.Days, 1, false);
    }

    // Kinds before fitKo2000 write 21 values with no count in front. From fitKo2000 a count of 37
    // comes first, then 37 values.
    void Options()
    {
        for (int v : {1, 2, 3, 4, 5}) w.WriteInteger(v);
        w.WriteInteger(77);  // total iterations
        w.WriteFloat(0.75);  // cooling
        w.WriteFloat(0.125); // constant
        if (Has(fitKo2000)) w.WriteInteger(37);
        for (int i = 0; i < (Has(fitKo2000) ? 37 : 21); ++i) w.WriteInteger(i);
        // KeepValues has no count of its own and reuses the priority count. A KeepValues list
        // longer or shorter than Priorities therefore shifts every later field for fitKo2003A and
        // later kinds.
        std::vector<int> p = b.Priorities, k = b.KeepValues;
        if (p.empty())
            for (int i = 0; i < 38; ++i) p.push_back(100 + i);
        if (k.empty())
            for (size_t i = 0; i < p.size(); ++i) k.push_back(200 + int(i));
        w.WriteInteger(int64_t(p.size()));
        for (int v : p) w.WriteInteger(v);
        if (Has(fitKo2003A))
            for (int v : k) w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteInteger(3);
        w.WriteBoolean(true);
        w.WriteInteger(500);
        w.WriteBoolean(true);
        w.WriteInteger(42);
        w.WriteBoolean(false);
        w.WriteInteger(30);
        if (Has(fitKo2003A)) w.WriteBoolean(true);
        // Written only for kinds from fitKo2005 up to fitKo2011_1, so both older and newer kinds
        // omit this boolean.
        if (b.Kind >= fitKo2005 && b.Kind <= fitKo2011_1) w.WriteBoolean(true);
    }

    // A fixed 128-byte block: hours at offset 20, days at 21, the version text length at 22 with
    // its text from 23, and the owner length at 39 with its text from 40. The version text must
    // fit in 16 bytes (offsets 23–38) or it runs over the owner length byte. The owner must fit in
    // 88 bytes.
    void Header()
    {
        // From fitKo2009_1 the real size is written by PlanningState, so the header carries the
        // separate HeaderDays/HeaderHours. This lets tests check which of the two sizes the reader
        // uses.
        const bool stateHoldsSize = Has(fitKo2009_1);
        std::array<uint8_t, 128> h{};
        h.fill(0xEE); // bytes beyond the used lengths are anything
        h[20] = uint8_t(stateHoldsSize ? b.HeaderHours : b.Hours);
        h[21] = uint8_t(stateHoldsSize ? b.HeaderDays : b.Days);
        const QByteArray v = b.HeaderVersionText.toLatin1(), o = b.HeaderOwner.toLatin1();
        h[22] = uint8_t(v.size());
        std::copy(v.begin(), v.end(), h.begin() + 23);
        h[39] = uint8_t(o.size());
        std::copy(o.begin(), o.end(), h.begin() + 40);
        w.Write(h.data(), 128);
    }

    // Two day names, then a count of zero hour names.
    void Labels()
    {
        w.WriteInteger(2);
        w.WriteString(QStringLiteral("Mandag"));
        w.WriteString(QStringLiteral("Tirsdag"));
        w.WriteInteger(0); // no hour names: the current ones stay
        if (Has(fitKo2015_2)) w.WriteBoolean(true);
    }

    // The values 5'000'000'000 and 6'000'000'000 lie outside the 32-bit range, so this section
    // only reads back correctly if integers are carried at 64 bits. Days and Hours are written
    // here as the document size for these kinds.
    void PlanningState()
    {
        w.WriteInteger(5'000'000'000LL);
        w.WriteFloat(0.5);
        w.WriteFloat(0.25);
        for (int v : {11, 12, 13, 14}) w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteInteger(21);
        w.WriteInteger(22);
        w.WriteInteger(23); // InitAntalByt again: wins
        w.WriteFloat(0.625); // BugFixParameter again: wins
        w.WriteInteger(6'000'000'000LL);
        w.WriteInteger(24);
        w.WriteFloat(1.5);
        w.WriteInteger(25);
        w.WriteFloat(2.5);
        w.WriteInteger(26);
        w.WriteInteger(b.Days);
        w.WriteInteger(b.Hours);
        if (Has(fitKo2013_0)) w.WriteBoolean(true);
        // From fitKo2013_1: an hour count, a 1, then one boolean per hour, with only hour 3 set.
        if (Has(fitKo2013_1)) {
            w.WriteInteger(b.Hours);
            w.WriteInteger(1);
            for (int h = 1; h <= b.Hours; ++h) w.WriteBoolean(h == 3);
        }
    }

    // The list count is the TeacherCount knob, but exactly one record (AB) is always written. Any
    // count other than 1 lets tests see how the reader handles a count that disagrees with the
    // records.
    void Teachers()
    {
        w.WriteInteger(b.TeacherCount);
        w.WriteListBegin();
        Common(1, QStringLiteral("AB"), true, true);
        w.WriteBoolean(false);
        for (int v : {2, 6, 3, 4}) w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteInteger(2); // capacity
        w.WriteInteger(3); // free periods
        if (Has(fitKo98_2A)) w.WriteInteger(7);
        if (Has(fitKo2013_2)) w.WriteInteger(2);
        if (Has(fitKo2015_1)) {
            w.WriteInteger(1);
            w.WriteInteger(2);
        }
        if (Has(fitKo2017_0)) w.WriteFloat(6.5);
        DayRules(-2, b.TeacherGridRows);
        w.WriteListEnd();
    }

    // Classes 1a, 1b and 1H with IDs 1 to 3. From fitKo2010_1 each class carries a member list,
    // which is empty except for 1H (ID 3), which gets ClassMembers.
    void Classes()
    {
        w.WriteInteger(3);
        w.WriteListBegin();
        const char* names[] = {"1a", "1b", "1H"};
        for (int id = 1; id <= 3; ++id) {
            Common(id, QString::fromLatin1(names[id - 1]));
            w.WriteBoolean(false);
            for (int v : {4, 6, 1, 4}) w.WriteInteger(v);
            w.WriteBoolean(true);
            w.WriteInteger(0);
            if (Has(fitKo98_2A)) w.WriteInteger(8);
            if (Has(fitKo2013_2)) w.WriteInteger(1);
            DayRules(0);
            if (Has(fitKo2010_1)) {
                const std::vector<int> members = id == 3 ? b.ClassMembers : std::vector<int>{};
                w.WriteInteger(int64_t(members.size()));
                for (int m : members) w.WriteInteger(m);
            }
            // From fitKo2020_1 class 1 gets 1 and the other two classes get -1.
            if (Has(fitKo2020_1)) w.WriteInteger(id == 1 ? 1 : -1);
        }
        w.WriteListEnd();
    }

    void Subjects()
    {
        w.WriteInteger(1);
        w.WriteListBegin();
        Common(1, QStringLiteral("DA"));
        w.WriteBoolean(true);
        w.WriteInteger(2);
        if (Has(fitKo2006_1)) w.WriteBoolean(false);
        w.WriteListEnd();
    }

    // HAL (ID 1) has capacity 2 and group HallGroup. HAL1 (ID 2) has capacity Hall1Capacity and
    // group RoomGroup. The boolean at 205 is always true for HAL and is true for HAL1 only when
    // Hall1IsGroup is set. Only HAL1's grid has a 1 in its first element.
    void Rooms()
    {
        w.WriteInteger(2);
        w.WriteListBegin();
        for (int id = 1; id <= 2; ++id) {
            Common(id, id == 1 ? QStringLiteral("HAL") : QStringLiteral("HAL1"));
            if (Has(fitKo98_2A)) w.WriteInteger(9);
            w.WriteInteger(id == 1 ? 2 : b.Hall1Capacity);
            w.WriteInteger(id == 1 ? b.HallGroup : b.RoomGroup);
            if (Has(fitKo2021_0)) w.WriteBoolean(id == 2);
            w.WriteBoolean(id == 1 || b.Hall1IsGroup);
            if (Has(fitKo2013_0)) w.WriteInteger(3);
            IntMatrix(b.Days, b.Hours, id == 2 ? 1 : 0);
        }
        w.WriteListEnd();
    }

    // The user rule's ID: 6 from fitKo2013_0, 5 before. Rules() and lesson 0's default rule both
    // use it, so the two always match.
    int UserRuleId() const { return Has(fitKo2013_0) ? 6 : 5; }

    void Rules()
    {
        w.WriteInteger(1);
        w.WriteListBegin();
        Common(UserRuleId(), QStringLiteral("EFTM"));
        IntMatrix(b.Days, b.Hours, -1);
        w.WriteListEnd();
    }

    void Periods()
    {
        w.WriteInteger(1);
        w.WriteListBegin();
        Common(1, QStringLiteral("AAR"));
        w.WriteDate(QDateTime(QDate(2026, 8, 10), QTime(0, 0)));
        w.WriteDate(QDateTime(QDate(2027, 6, 25), QTime(0, 0)));
        w.WriteListEnd();
    }

    // A nonzero day marks the lesson unmovable and places it at that day and hour. The start value
    // and the offset are each written twice, in the fields the record has for them.
    void Lesson(int id, int clas, int rule, int day, int hour, int start, int next, int concurrent, int offset,
                bool enabled)
    {
        Common(id, QString());
        w.WriteInteger(0); // standard rule code
        if (Has(fitKo2006)) w.WriteBoolean(enabled);
        w.WriteBoolean(day > 0); // unmovable
        w.WriteBoolean(false);
        for (int i = 0; i < 5; ++i) w.WriteBoolean(false);
        for (int v : {0, 0, day, hour}) w.WriteInteger(v);
        // Only lesson 0 takes its teacher from the knob; lesson 1 always names teacher 1.
        w.WriteInteger(id == 0 ? b.TeacherOfLesson0 : 1);
        w.WriteInteger(clas);
        w.WriteInteger(1); // subject
        w.WriteInteger(2); // room HAL1
        w.WriteInteger(rule);
        if (Has(fitKo2017_1)) w.WriteInteger(1);
        w.WriteInteger(start);
        w.WriteInteger(start);
        w.WriteInteger(-1);
        w.WriteInteger(concurrent);
        w.WriteInteger(next);
        w.WriteInteger(offset);
        w.WriteInteger(1);
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteInteger(offset);
        if (Has(fitKo2012_1)) w.WriteBoolean(id == 0);
        if (Has(fitKo2015_0))
            for (int v : {-1, clas, 1, 2}) w.WriteInteger(v);
        if (Has(fitKo2017_1)) w.WriteInteger(-1);
    }

    void Lessons()
    {
        w.WriteInteger(2);
        w.WriteListBegin();
        // Lesson 0 (class 1a) is placed at day 2, hour 3 and enabled. A negative RuleOfLesson0
        // means the kind's user rule ID. Lesson 1 (class 1H, ID 3) has day 0, so it is unplaced
        // and movable, and it is disabled.
        Lesson(0, 1, b.RuleOfLesson0 >= 0 ? b.RuleOfLesson0 : UserRuleId(), 2, 3, 0, b.NextOfLesson0,
               b.ConcurrentOfLesson0, 0, true);
        Lesson(1, 3, b.RuleOfLesson1, 0, 0, b.StartOfLesson1, b.NextOfLesson1, -1, b.OffsetOfLesson1, false);
        w.WriteListEnd();
    }

    // Six index pairs, then 12345 only for kinds up to fitKo98_2A, then two integers from
    // fitKo2003B.
    void Views()
    {
        const int pairs[][2] = {{0, 1}, {1, 3}, {2, 2}, {3, 1}, {4, 6}, {0, 9}};
        w.WriteInteger(6);
        for (const auto& p : pairs) {
            w.WriteInteger(p[0]);
            w.WriteInteger(p[1]);
        }
        if (b.Kind <= fitKo98_2A) w.WriteInteger(12345);
        if (Has(fitKo2003B)) {
            w.WriteInteger(2);
            w.WriteInteger(1);
        }
    }

    // The order of these calls is the file layout. The 20 zero bytes go only into kinds up to
    // fitKo2010_1, and the planning state only into kinds from fitKo2009_1, so kinds in between
    // carry both.
    void File()
    {
        w.WriteString(b.Version.isEmpty() ? FileVersionString(b.Kind) : b.Version);
        Options();
        Header();
        if (Has(fitKo99_3A)) Labels();
        if (b.Kind <= fitKo2010_1) {
            const char obsolete[20] = {};
            w.Write(obsolete, 20);
        }
        w.WriteBoolean(true);
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("Skoleårets skema"));
        if (Has(fitKo2009_1)) PlanningState();
        Teachers();
        Classes();
        Subjects();
        Rooms();
        Rules();
        if (Has(fitKo2017_1)) Periods();
        Lessons();
        Views();
    }
};
} // namespace

// The writer lives in the inner block, so it is destroyed before the bytes are returned. Anything
// it does at the end of its life therefore reaches the buffer first.
QByteArray TKindFileBuilder::Build() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(buffer);
        TBody{w, *this}.File();
    }
    return bytes;
}
