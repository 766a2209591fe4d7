/*
 * Copies one setting, or a rectangle of grid cells, from a source resource to the selected targets
 * of the same kind. CopyFieldToMany switches on the source's kind and copies fields specific to
 * that kind directly. For teachers and classes it hands the shared day rules to CopyDayRules. A
 * field a kind has no case for is left alone. CopyBlockingToMany clamps the rectangle to the
 * timetable's days and hours and writes each cell through TKoData::ResChBlockingChanged.
 */
#include "resources/copy_to_many.h"

#include "model/kodata.h"

#include <algorithm>

namespace {
bool SameKind(const TRessourceObject& a, const TRessourceObject& b) { return a.Kind() == b.Kind(); }

void CopyDayRules(const TDayRules& s, TDayRules& t, TCopyField field, int day)
{
    // Day indices are 1-based and must exist on both resources; otherwise only the simple values
    // are copied.
    const bool dayOk = day >= 1 && day <= std::min(s.Days(), t.Days());
    switch (field) {
    case TCopyField::ControlCount: t.ResControlCount = s.ResControlCount; break;
    case TCopyField::MaxFreePeriods: t.MaxFreePeriods = s.MaxFreePeriods; break;
    case TCopyField::MaxLocationChanges: t.MaxLocationChanges = s.MaxLocationChanges; break;
    case TCopyField::MinLessons:
        t.SimpleMinLessons = s.SimpleMinLessons;
        // Keeps min no greater than max. For example, a copied minimum of 6 onto a target maximum
        // of 4 raises the maximum to 6, in the simple value and on the day.
        t.SimpleMaxLessons = std::max(t.SimpleMaxLessons, t.SimpleMinLessons);
        if (dayOk) {
            t.fMinLessons.SetElement(day, 1, s.fMinLessons(day, 1));
            t.fMaxLessons.SetElement(day, 1, std::max(t.fMaxLessons(day, 1), t.fMinLessons(day, 1)));
        }
        break;
    case TCopyField::MaxLessons:
        t.SimpleMaxLessons = s.SimpleMaxLessons;
        // The mirror of MinLessons: a copied maximum of 3 lowers a target minimum of 5 to 3.
        t.SimpleMinLessons = std::min(t.SimpleMinLessons, t.SimpleMaxLessons);
        if (dayOk) {
            t.fMaxLessons.SetElement(day, 1, s.fMaxLessons(day, 1));
            t.fMinLessons.SetElement(day, 1, std::min(t.fMinLessons(day, 1), t.fMaxLessons(day, 1)));
        }
        break;
    case TCopyField::MustBePresent:
        t.SimpleMustBePresent = s.SimpleMustBePresent;
        if (dayOk) t.fMustBePresent.SetElement(day, 1, s.fMustBePresent(day, 1));
        break;
    case TCopyField::LatestStart: t.SimpleLatestStart = s.SimpleLatestStart; break;
    case TCopyField::EarliestFinish: t.SimpleEarliestFinish = s.SimpleEarliestFinish; break;
    // Fields with no case here, such as MainTeacher, change nothing.
    default: break;
    }
}
} // namespace

void CopyFieldToMany(const TRessourceObject& source, const std::vector<TRessourceObject*>& targets, TCopyField field,
                     int day)
{
    for (TRessourceObject* target : targets) {
        // Skips null targets, the source itself, standard resources and targets of another kind.
        if (!target || target == &source || target->StandardRessource || !SameKind(source, *target)) continue;
        switch (source.Kind()) {
        case rtTeacher: {
            const auto& s = static_cast<const TTeacher&>(source);
            auto& t = static_cast<TTeacher&>(*target);
            if (field == TCopyField::OptimalFreePeriodsMin) t.OptimalFreePeriodsMinLessons = s.OptimalFreePeriodsMinLessons;
            else if (field == TCopyField::OptimalFreePeriodsMax) t.OptimalFreePeriodsMaxLessons = s.OptimalFreePeriodsMaxLessons;
            else if (field == TCopyField::MaxTimeSpan) t.MaxTimeSpanOfHours = s.MaxTimeSpanOfHours;
            else if (field != TCopyField::LatestStart && field != TCopyField::EarliestFinish) CopyDayRules(s, t, field, day);
            break;
        }
        case rtClas: {
            const auto& s = static_cast<const TClas&>(source);
            auto& t = static_cast<TClas&>(*target);
            if (field == TCopyField::MainTeacher) t.MainTeacher = s.MainTeacher;
            else CopyDayRules(s, t, field, day);
            break;
        }
        case rtRoom: {
            const auto& s = static_cast<const TRoom&>(source);
            auto& t = static_cast<TRoom&>(*target);
            // Rooms copy only ControlCount, Location and RoomPriority; other fields do nothing for
            // them.
            if (field == TCopyField::ControlCount) t.ResControlCount = s.ResControlCount;
            else if (field == TCopyField::Location) t.SetLocation(s.GetLocation());
            else if (field == TCopyField::RoomPriority) t.RoomPriority_B = s.RoomPriority_B;
            break;
        }
        case rtSubject: {
            const auto& s = static_cast<const TSubject&>(source);
            auto& t = static_cast<TSubject&>(*target);
            if (field == TCopyField::SubjectRepetition) t.fSubjectRepetition = s.fSubjectRepetition;
            else if (field == TCopyField::SubjectPriority) t.fHighPriority = s.fHighPriority;
            else if (field == TCopyField::SubjectGroup) t.fSubjectGroup = s.fSubjectGroup;
            break;
        }
        // Other kinds, rules among them, copy no field.
        default: break;
        }
    }
}

void CopyBlockingToMany(TKoData& data, const TRessourceObject& source, const std::vector<TRessourceObject*>& targets,
                        int firstDay, int lastDay, int firstHour, int lastHour)
{
    const int D = data.Greloperiod(), H = data.Grelotimer();
    firstDay = std::max(firstDay, 1);
    firstHour = std::max(firstHour, 1);
    lastDay = std::min(lastDay, D);
    // Clamped to 1..D and 1..H; a range that ends up empty copies nothing.
    lastHour = std::min(lastHour, H);
    auto blockOf = [](const TRessourceObject& r, int d, int h) {
        switch (r.Kind()) {
        case rtTeacher:
        case rtClas: return static_cast<const TDayRules&>(r).GetBlock(d, h);
        case rtRoom: return static_cast<const TRoom&>(r).GetBlock(d, h);
        case rtRule: return static_cast<const TRule&>(r).GetBlock(d, h);
        // Kinds without a blocking grid read as 0.
        default: return 0;
        }
    };
    // Only teachers and classes carry the allowed start and finish layers; rooms and rules copy
    // just the blocking layer.
    const bool layers = source.Kind() == rtTeacher || source.Kind() == rtClas;
    for (TRessourceObject* target : targets) {
        if (!target || target == &source || target->StandardRessource || !SameKind(source, *target)) continue;
        for (int d = firstDay; d <= lastDay; ++d)
            for (int h = firstHour; h <= lastHour; ++h) {
                // Every cell in the rectangle is written, even when it already matches, target by
                // target, day by day, then hour by hour.
                data.ResChBlockingChanged(target, d, h, blBlocking, blockOf(source, d, h) + 3);
                if (!layers) continue;
                const auto& s = static_cast<const TDayRules&>(source);
                // A zero in the source's allowed-start cell becomes mvAllowMeet and any other
                // value becomes bvNeutral. The finish layer does the same with mvAllowGo.
                data.ResChBlockingChanged(target, d, h, blAllowMeet, s.fAllowedStart(d, h) == 0 ? mvAllowMeet : bvNeutral);
                data.ResChBlockingChanged(target, d, h, blAllowGo, s.fAllowedFinish(d, h) == 0 ? mvAllowGo : bvNeutral);
            }
    }
}
