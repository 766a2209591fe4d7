/*
 * Reads the period names of a file and adds the ones the document lacks as periods. ReadPeriodFile
 * decodes Windows-1252, turns every line end into "\n", checks the header, and rejects control
 * characters in every line before it hands back any names. AddPeriods then skips empty names and
 * names already present. ImportPeriods chains the two and reports how many periods were added
 * against how many distinct names were already there.
 */
#include "interchange/period_import.h"

#include "interchange/separated_fields.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/windows_1252.h"

#include <QFile>
#include <QSet>

bool ReadPeriodFile(const QString& fileName, QStringList& names, TInteraction& ui)
{
    using namespace PeriodImportUITexts;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // TextParams holds the parameters of the message text, so it must be filled before
        // ui.Error.
        TextParams[0] = fileName;
        ui.Error(Caption, CannotOpen);
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        TextParams[0] = fileName;
        ui.Error(Caption, CannotOpen);
        return false;
    }
    QString text = Windows1252ToString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops a single final line end, so that a file ending in one does not give an extra empty
    // line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The whole first line is compared in lower case. "Betegnelse;Startdato;Slutdato" is accepted,
    // but the same header with extra columns or trailing spaces is refused.
    if (lines.isEmpty() || lines[0].toLower() != PeriodImportTexts::Header) {
        // The refusal names the header that was expected and the line found.
        ui.ShowMessage(PeriodImportTexts::WrongFormat + QLatin1Char('\n') +
                       GetUIText(1361, PeriodImportTexts::Header, lines.isEmpty() ? QString() : lines[0]));
        return false;
    }
    QStringList read;
    // names is assigned only after every line has passed, so a refused file leaves it untouched.
    for (int i = 1; i < lines.size(); ++i) {
        for (QChar c : lines[i])
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
                TextParams[0] = fileName;
                TextParams[1] = QString::number(i + 1);
                ui.Error(Caption, NotText);
                return false;
            }
        read << SeparatedField(lines[i], 1);
    }
    names = read;
    return true;
}

int AddPeriods(TKoData& data, const QStringList& names)
{
    QSet<QString> present;
    for (const TPeriod* p : data.PeriodList) present.insert(p->ResName);
    int added = 0;
    for (const QString& name : names) {
        if (name.isEmpty() || present.contains(name)) continue;
        data.AddRessource<TPeriod>(name);
        // Recorded at once, so that a name repeated in the file is added only once.
        present.insert(name);
        ++added;
    }
    return added;
}

int ImportPeriods(TKoData& data, const QString& fileName, TInteraction& ui,
                  const std::function<void(const QString&)>& status)
{
    if (status) status(PeriodImportTexts::Loading + fileName);
    QStringList names;
    if (!ReadPeriodFile(fileName, names, ui)) return -1;
    const int added = AddPeriods(data, names);
    // The number already present is the distinct count minus the added count. For names A, A, B
    // and "" with A present, 1 is added (B) out of 2 distinct names, so 1 is reported as present.
    ui.ShowMessage(PeriodsImportedText(added, DistinctNames(names) - added));
    return added;
}

int DistinctNames(const QStringList& names)
{
    QSet<QString> distinct;
    for (const QString& n : names)
        if (!n.isEmpty()) distinct.insert(n);
    return static_cast<int>(distinct.size());
}

QString PeriodsImportedText(int added, int present)
{
    return PeriodImportTexts::Done + QLatin1Char(' ') + GetUIText(1360, QString::number(added), QString::number(present));
}
