/*
 * Writes one iCalendar file for each chosen teacher, class or room, holding the placed lessons
 * that belong to it. ExportCalendars first runs CalendarCheckMessage; TICalendar::Create then sets
 * the period fields, names every file through CalendarFileNames, and for each resource builds
 * content lines with Lines and AddLesson, folds each line with ICalendarFoldedLine and writes the
 * bytes through QSaveFile. Lines and AddLesson share fStrList, which Lines clears before each
 * resource. LessonDate reads the period fields that Create sets, so those fields must be set
 * before Lines runs. Each event's clock times come from CalendarHourTimes, and its date comes from
 * LessonDate.
 */
#include "interchange/calendar_export.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/schedule_labels.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <array>

namespace {

// Weekday codes of the repetition rule, day 1 (Monday) to day 7 (Sunday).
constexpr std::array<const char*, 7> kWeekdayCodes{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
// The domain after "@" in every event's identifier.
const QString kUidDomain = QStringLiteral("korvela.dk");
// Date and time with no zone suffix; DTSTAMP adds a "Z" to it, while DTSTART, DTEND and UNTIL
// leave it floating.
const QString kDateTimeForm = QStringLiteral("yyyyMMdd'T'HHmmss");

// A null resource gives an empty name, which ICalendarText and CalendarFileName then handle as an
// empty value.
QString NameOf(const TGreloObject* r) { return r ? r->ResName : QString(); }
// Empty for the placeholder resource ("-") that stands for none.
QString RealName(const TGreloObject* r) { return r && !r->StandardRessource ? r->ResName : QString(); }

// A local date and time without zone, as the calendar writes it. The sum is
// taken in UTC so that no daylight-saving change moves it.
QString FloatingTime(const QDate& date, int minutes)
{
    // Minutes past one day's length carry into the next date: 1500 minutes gives the next day at
    // 01:00.
    const QDateTime t = QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(qint64(minutes) * 60);
    return t.toString(kDateTimeForm);
}

// Create drops every resource whose kind fails this test, before any file name is given out.
bool IsCalendarKind(TRessourceType kind) { return kind == rtTeacher || kind == rtClas || kind == rtRoom; }

} // namespace

std::vector<TGreloObject*> CalendarRessources(const TKoData& data, bool teachers, bool classes, bool rooms)
{
    std::vector<TGreloObject*> out;
    // Index 0 is skipped outright; any later entry marked StandardRessource is skipped as well.
    auto add = [&](const TRessourceList& list) {
        // The first entry of each list is its no-resource entry.
        for (int i = 1; i < list.Count(); ++i)
            if (!list[i]->StandardRessource) out.push_back(list[i]);
    };
    if (teachers) add(data.TeacherList);
    if (classes) add(data.ClasList);
    if (rooms) add(data.RoomList);
    return out;
}

QDate CalendarDayDate(const TScheduleLabels& labels, int day)
{
    const QString name = labels.DayName(day, fLong);
    // Only a name that DayNameRegEx accepts is parsed; its last ten characters must then form
    // dd-MM-yyyy, or the result is an invalid date.
    if (!labels.DayNameRegEx.match(name).hasMatch()) return {};
    return QDate::fromString(name.right(10), QStringLiteral("dd-MM-yyyy"));
}

bool CalendarDayDates(const TKoData& data, const TScheduleLabels& labels, QDate* first, QDate* last)
{
    QDate previous;
    // Dates must rise strictly from day to day, so two days with the same date refuse a period
    // timetable.
    for (int d = 1; d <= data.GetGreloperiod(); ++d) {
        const QDate date = CalendarDayDate(labels, d);
        if (!date.isValid() || (previous.isValid() && date <= previous)) return false;
        if (d == 1 && first) *first = date;
        previous = date;
    }
    // With zero days the loop never runs, previous stays invalid and the answer is false.
    if (!previous.isValid()) return false;
    if (last) *last = previous;
    return true;
}

QString CalendarCheckMessage(const TKoData& data, const TScheduleLabels& labels, const TICalendarOptions& options)
{
    using namespace CalendarTexts;
    // Every refusal starts with the line naming the chosen kind, followed by the particular reason
    // on its own line.
    const int intro = options.IsWeekdayPeriod ? NotWeek : NotPeriod;
    auto refuse = [&](const QString& particular) { return GetUIText(intro) + QLatin1Char('\n') + particular; };

    if (!options.StartDate.isValid() || !options.EndDate.isValid() || options.StartDate > options.EndDate)
        return refuse(GetUIText(StartAfterEnd));
    const int days = data.GetGreloperiod();
    if (options.IsWeekdayPeriod) {
        // A week timetable maps day numbers onto weekdays 1 to 7, so eight or more days cannot be
        // placed.
        if (days >= 8) return refuse(GetUIText(TooManyDays));
        // A dated day name is refused here because a week timetable takes its dates from the
        // weekdays, not from the names.
        for (int d = 1; d <= days; ++d)
            if (CalendarDayDate(labels, d).isValid())
                return refuse(GetUIText(DatedDayName, QString::number(d), labels.DayName(d, fLong)));
        return {};
    }
    // A period timetable needs a date on every day (the dialog tests this
    // when the kind is chosen; the command line chooses it directly).
    QDate first, last;
    if (!CalendarDayDates(data, labels, &first, &last)) return refuse(GetUIText(UndatedDayNames));
    if (options.StartDate < first) return refuse(GetUIText(StartBeforeFirstDay, labels.DayName(1, fLong)));
    if (last < options.EndDate) return refuse(GetUIText(EndAfterLastDay, labels.DayName(days, fLong)));
    return {};
}

QString CalendarFileName(const QString& baseName, const TGreloObject* ressource)
{
    QChar letter;
    switch (RessourceTypeOf(ressource)) {
    case rtTeacher: letter = QLatin1Char('T'); break;
    case rtClas: letter = QLatin1Char('C'); break;
    case rtRoom: letter = QLatin1Char('R'); break;
    // Any kind outside the three calendar kinds gets the letter X.
    default: letter = QLatin1Char('X'); break;
    }
    QString name = NameOf(ressource);
    // Each character in the listed set becomes "-", so "1a/b" turns into "1a-b".
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('-');
    return baseName + QLatin1Char('_') + letter + QLatin1Char('_') + name + QStringLiteral(".ics");
}

QStringList CalendarFileNames(const QString& baseName, const std::vector<TGreloObject*>& resList)
{
    QStringList names;
    QSet<QString> taken;
    const QString ext = QStringLiteral(".ics");
    for (const TGreloObject* r : resList) {
        const QString plain = CalendarFileName(baseName, r);
        // The suffix is always rebuilt from plain, so a third "X" becomes "..._X_3.ics" and never
        // "..._X_2_3.ics".
        QString name = plain;
        // A name the file system would take for an earlier one's.
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = plain.left(plain.size() - ext.size()) + QLatin1Char('_') + QString::number(n) + ext;
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

TCalendarHourTimes CalendarHourTimes(const TScheduleLabels& labels, int hour)
{
    // One or two hour digits, then "." or ":" and two minute digits; a space on either side of the
    // dash is optional.
    static const QRegularExpression bell(QStringLiteral("^(\\d\\d?)[\\.:](\\d\\d)\\s?-\\s?(\\d\\d?)[\\.:](\\d\\d)$"));
    const QRegularExpressionMatch m = bell.match(labels.HourName(hour));
    if (m.hasMatch()) {
        int n[4];
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            bool isNumber = false;
            n[i] = m.captured(i + 1).toInt(&isNumber);
            ok = ok && isNumber;
        }
        // A bell time that is no time of day, or ends before it starts, is
        // not used.
        ok = ok && n[0] <= 23 && n[1] <= 59 && n[2] <= 23 && n[3] <= 59;
        // A bell time that ends at or before its start falls through to the default hours below.
        if (ok && n[2] * 60 + n[3] > n[0] * 60 + n[1]) return {n[0] * 60 + n[1], n[2] * 60 + n[3]};
    }
    // Hour 1 defaults to 08:00–09:00; hour 17 starts at 24:00, which FloatingTime moves to the
    // next date.
    return {(hour + 7) * 60, (hour + 8) * 60};
}

QString ICalendarText(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case ';': out += QStringLiteral("\\;"); break;
        case ',': out += QStringLiteral("\\,"); break;
        case '\r':
            // CR LF and a lone CR each become a single escaped line break.
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\\n");
            break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += c; break;
        default:
            // Other control characters below 0x20, and DEL, are dropped.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F) out += c;
        }
    }
    return out;
}

QByteArray ICalendarFoldedLine(const QString& line)
{
    const QByteArray u = line.toUtf8();
    QByteArray out;
    out.reserve(u.size() + u.size() / 37 + 4);
    qsizetype pos = 0;
    // Every later piece gets only 74 octets, because its leading space counts toward the 75-octet
    // line limit.
    qsizetype limit = 75; // octets of the first line; a continuation's space counts
    // A 160-octet line is folded into pieces of 75, 74 and 11 octets.
    while (u.size() - pos > limit) {
        qsizetype cut = pos + limit;
        // Never inside a character: back up over UTF-8 continuation bytes.
        while (cut > pos && (static_cast<unsigned char>(u[cut]) & 0xC0) == 0x80) --cut;
        out += u.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        // The cut backs up only to the start of the piece, so a piece never splits a multi-byte
        // character.
        limit = 74;
    }
    out += u.mid(pos);
    out += "\r\n";
    return out;
}

// ---------------------------------------------------------------------------
// TICalendar

TICalendar::TICalendar(const TKoData& data, const TScheduleLabels& labels) : fData(data), fLabels(labels) {}

QDate TICalendar::LessonDate(int day) const
{
    if (fIsWeekdayPeriod) {
        // Day numbers outside 1 to 7 have no weekday and give no date.
        if (day < 1 || day > 7 || !fPeriodStartDate.isValid()) return {};
        // The offset is the first date on or after the period start that falls on that weekday.
        // With a Wednesday start (3) and day 1, -2 becomes 5, which is the following Monday.
        int offset = day - fPeriodStartDate.dayOfWeek();
        if (offset < 0) offset += 7;
        const QDate date = fPeriodStartDate.addDays(offset);
        // A weekday whose first occurrence lies after the period end gives no event at all.
        return date > fPeriodEndDate ? QDate() : date;
    }
    const QDate date = CalendarDayDate(fLabels, day);
    // In a period timetable, a lesson whose dated day lies outside the chosen dates is left out.
    if (!date.isValid() || date < fPeriodStartDate || date > fPeriodEndDate) return {};
    return date;
}

void TICalendar::AddLesson(const TTouple* t, TRessourceType kind)
{
    const QDate date = LessonDate(t->Day());
    if (!date.isValid()) return;
    const TCalendarHourTimes times = CalendarHourTimes(fLabels, t->Hour());
    // The summary names what the calendar's owner does not know already; a
    // lesson without a class (a meeting, a supervision) names its subject
    // and its teacher instead, and no placeholder "-" stands in it.
    const QString clas = RealName(t->Clas()), teacher = RealName(t->Teacher()), subject = RealName(t->Subject());
    // A teacher with class "1a" and subject "da" gets the summary "1a da". Without a class the
    // summary is the subject followed by the teacher. A class calendar shows the teacher and the
    // subject; a room calendar shows the teacher, the class and the subject.
    QStringList parts;
    switch (kind) {
    case rtTeacher: parts = clas.isEmpty() ? QStringList{subject, teacher} : QStringList{clas, subject}; break;
    case rtClas: parts = {teacher, subject}; break;
    default: parts = clas.isEmpty() ? QStringList{subject, teacher} : QStringList{teacher, clas, subject}; break;
    }
    // Empty names, which include the placeholder resources, drop out so that no double spaces
    // appear.
    parts.removeAll(QString());
    const QString summary = parts.join(QLatin1Char(' '));
    fStrList << QStringLiteral("BEGIN:VEVENT");
    // A fresh UUID is made on every export, so the same lesson gets a different UID each time it
    // is exported.
    fStrList << QStringLiteral("UID:") + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                    QLatin1Char('@') + kUidDomain;
    fStrList << QStringLiteral("SUMMARY:") + ICalendarText(summary);
    fStrList << QStringLiteral("LOCATION:") + ICalendarText(NameOf(t->Room()));
    fStrList << QStringLiteral("DTSTAMP:") + QDateTime::currentDateTimeUtc().toString(kDateTimeForm) +
                    QLatin1Char('Z');
    fStrList << QStringLiteral("DTSTART:") + FloatingTime(date, times.Start);
    fStrList << QStringLiteral("DTEND:") + FloatingTime(date, times.End);
    // The repetition falls on the weekday the event starts on: the lesson's
    // own, unless a late hour without a bell time starts past midnight.
    const QDate startDate = date.addDays(times.Start / (24 * 60));
    // UNTIL is midnight after the period end, so a lesson falling on the end date is still
    // included.
    if (fIsWeekdayPeriod)
        fStrList << QStringLiteral("RRULE:FREQ=WEEKLY;WKST=MO;BYDAY=") +
                        QLatin1String(kWeekdayCodes[static_cast<size_t>(startDate.dayOfWeek() - 1)]) +
                        QStringLiteral(";UNTIL=") + FloatingTime(fPeriodEndDate.addDays(1), 0);
    fStrList << QStringLiteral("END:VEVENT");
}

QStringList TICalendar::Lines(const TGreloObject* ressource)
{
    // Clearing here keeps one resource's events out of the next resource's calendar.
    fStrList.clear();
    fStrList << QStringLiteral("BEGIN:VCALENDAR") << QStringLiteral("PRODID:-//VAK//VAK Grelo//EN")
             << QStringLiteral("VERSION:2.0") << QStringLiteral("X-WR-CALNAME:") + ICalendarText(NameOf(ressource));
    const TRessourceType kind = RessourceTypeOf(ressource);
    // Only placed lessons are written. A class counts through ContainsClas; a teacher or room
    // counts only by identity.
    for (const TTouple* t : fData.ToupleList) {
        if (!t->Scheduled()) continue;
        bool belongs = false;
        switch (kind) {
        case rtTeacher: belongs = t->Teacher() == ressource; break;
        // This cast is reached only for kind rtClas.
        case rtClas: belongs = t->ContainsClas(static_cast<const TClas*>(ressource)); break;
        case rtRoom: belongs = t->Room() == ressource; break;
        default: break;
        }
        if (belongs) AddLesson(t, kind);
    }
    fStrList << QStringLiteral("END:VCALENDAR");
    return fStrList;
}

bool TICalendar::Create(const std::vector<TGreloObject*>& resList, const QString& baseName, const QDate& startDate,
                        const QDate& endDate, bool isWeekdayPeriod, QString* error, QStringList* written)
{
    // LessonDate reads these fields, so they must be set before any call to Lines.
    fPeriodStartDate = startDate;
    fPeriodEndDate = endDate;
    fIsWeekdayPeriod = isWeekdayPeriod;
    std::vector<TGreloObject*> ressources;
    for (TGreloObject* r : resList)
        if (r && IsCalendarKind(RessourceTypeOf(r))) ressources.push_back(r);
    // Names are given to the filtered list, so index i matches fileNames.
    const QStringList fileNames = CalendarFileNames(baseName, ressources);
    for (size_t i = 0; i < ressources.size(); ++i) {
        const TGreloObject* r = ressources[i];
        // Every file begins with these three bytes, followed by the folded lines.
        QByteArray bytes("\xEF\xBB\xBF");
        for (const QString& line : Lines(r)) bytes += ICalendarFoldedLine(line);
        const QString& fileName = fileNames[static_cast<qsizetype>(i)];
        QSaveFile f(fileName);
        // QSaveFile writes to a temporary file first, so a failed write or commit leaves any
        // earlier file of that name untouched.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            if (error)
                *error = GetUIText(CalendarTexts::WriteFailed, QDir::toNativeSeparators(fileName)) +
                         QLatin1Char('\n') + f.errorString();
            // Files written for earlier resources are kept; only the current one is abandoned.
            f.cancelWriting();
            return false;
        }
        if (written) *written << fileName;
    }
    return true;
}

bool ExportCalendars(const TKoData& data, const TScheduleLabels& labels, const TICalendarOptions& options,
                     TInteraction& ui, QStringList* written)
{
    // An empty message means the choice passed every test.
    const QString refusal = CalendarCheckMessage(data, labels, options);
    if (!refusal.isEmpty()) {
        ui.ShowMessage(refusal);
        return false;
    }
    TICalendar calendar(data, labels);
    QString error;
    // All files share the fixed base name inside the chosen folder, so each is named
    // <folder>/<base>_<letter>_<name>.ics.
    if (!calendar.Create(options.Ressources, QDir(options.Folder).filePath(QStringLiteral("Korvela")),
                         options.StartDate, options.EndDate, options.IsWeekdayPeriod, &error, written)) {
        ui.ShowMessage(error);
        return false;
    }
    // The done message is shown only after every file was written.
    ui.Inform(CalendarTexts::CaptionDone, CalendarTexts::Done);
    return true;
}
