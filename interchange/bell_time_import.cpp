/*
 * Reads hour names from a list file and stores them as the schedule's hour strings. When
 * labels.BeregnGrelotid is set, names that are not valid bell times are either removed at the
 * user's word or kept with that flag cleared, and bell times are then sorted by start. Registering
 * snapshots the placed schedule before the labels reach the document and restores it afterwards; a
 * message then reports the counts.
 */
#include "interchange/bell_time_import.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/name_list_files.h"
#include "persistence/schedule_labels.h"

#include <algorithm>

bool ReadHourNameFile(const QString& fileName, QStringList& names, TInteraction& ui)
{
    using namespace BellTimeImportUITexts;
    QStringList lines;
    if (!ReadListFileLines(fileName, lines, true)) {
        TextParams[0] = fileName;
        ui.Error(Caption, CannotOpen);
        return false;
    }
    QStringList read;
    for (int i = 0; i < lines.size(); ++i) {
        for (QChar c : lines[i])
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                TextParams[0] = fileName;
                TextParams[1] = QString::number(i + 1);
                ui.Error(Caption, NotText);
                return false;
            }
        // Blank lines neither count toward MaxNamedHours nor are kept, but kept names stay
        // untrimmed.
        if (lines[i].trimmed().isEmpty()) continue;
        if (read.size() >= TScheduleLabels::MaxNamedHours) {
            TextParams[0] = fileName;
            TextParams[1] = QString::number(TScheduleLabels::MaxNamedHours);
            TextParams[2] = QString::number(i + 1);
            ui.Error(Caption, TooManyNames);
            return false;
        }
        read << lines[i];
    }
    // names changes only on success, so after any error the caller's list is untouched.
    names = read;
    return true;
}

void RegisterBellTimes(TScheduleLabels& labels, const QStringList& hourNames, const QStringList& dayNames,
                       TKoData* data)
{
    std::vector<TSnapshotRecord> snapshot;
    // data may be null; then only the labels change and there is nothing to restore.
    if (data) data->SnapshotSchedule(snapshot, *data);
    labels.SetHourStrings(hourNames);
    labels.SetDayStrings(dayNames);
    if (data) {
        ApplyLabelsToDocument(labels, *data);
        data->RestoreSnapshot(snapshot, *data);
    }
}

bool ImportBellTimes(TScheduleLabels& labels, TKoData* data, const QString& fileName, TInteraction& ui)
{
    using namespace BellTimeImportUITexts;
    QStringList names;
    if (!ReadHourNameFile(fileName, names, ui)) return false;
    if (labels.BeregnGrelotid) {
        const bool allBellTimes = std::all_of(names.begin(), names.end(), [](const QString& n) {
            return TScheduleLabels::isHourNameTimeIntervalValid(n);
        });
        if (!allBellTimes) {
            // Only Yes removes names; No or Cancel keep them all and clear the flag, which also
            // skips the sort below.
            if (ui.Ask(AskCaption, AskRemoveNonBellTimes, TButtons::YesNoCancel) == TAnswer::Yes)
                names.erase(std::remove_if(names.begin(), names.end(),
                                           [](const QString& n) {
                                               return !TScheduleLabels::isHourNameTimeIntervalValid(n);
                                           }),
                            names.end());
            else
                labels.BeregnGrelotid = false;
        }
    }
    if (labels.BeregnGrelotid) {
        // Bell times stay in the order of their start.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            TBellTime x, y;
            ParseBellTime(a, x);
            ParseBellTime(b, y);
            return x.Start < y.Start;
        });
    }
    // Day names are registered again unchanged; only the hours are replaced.
    const QStringList days = labels.DayStrings();
    RegisterBellTimes(labels, names, days, data);
    ui.ShowMessage(BellTimesImportedText(fileName, names));
    return true;
}

QString BellTimesImportedText(const QString& fileName, const QStringList& hourNames)
{
    // Can be fewer than hourNames.size() when the flag was cleared and non-bell names were kept.
    const auto bellTimes = std::count_if(hourNames.begin(), hourNames.end(), [](const QString& n) {
        return TScheduleLabels::isHourNameTimeIntervalValid(n);
    });
    return GetUIText(1362, QString::number(hourNames.size()), QString::number(bellTimes), fileName);
}
