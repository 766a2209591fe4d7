#include "planning/bookmark_library.h"

#include "model/kodata.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
// Reserves a new bookmark name from the clock; two names within the same
// millisecond wait for the clock to move on.
QString ReserveBookmarkFile(const QString& folder)
{
    for (;;) {
        const QString name =
            folder + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmsszzz")) + QStringLiteral(".book");
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        if (!QFileInfo::exists(name)) throw std::runtime_error("bookmark file cannot be created");
    }
}

// The object's position in the list, by identity (a sorted list may hold
// equal names), -1 when it is not there.
int PositionIn(const TRessourceList& list, const TGreloObject* object)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == object) return i;
    return -1;
}

double TimeOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

TBookMarkLibrary::TBookMarkLibrary(TGreloHolder& holder) : fHolder(holder)
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QDir(temp).exists()) {
        fSuspend = true;
        GreloUI().Ui().ShowMessage(BookMarkTexts::InvalidTemp);
        return;
    }
    fTempFolder = QDir(temp).absolutePath() + QLatin1Char('/');
}

TBookMarkLibrary::~TBookMarkLibrary() { Clear(); }

PKorvelaBookMark TBookMarkLibrary::RecordBookmark(const QString& explanation, TGreloObject* controlRessource,
                                                  TTouple* touple)
{
    TGrelo* current = fHolder.HeldGrelo();
    if (fSuspend || !current) return nullptr;
    QString name;
    try {
        name = ReserveBookmarkFile(fTempFolder);
        TGrelo bookmark(name);
        if (!bookmark.SaveCopyOf(*current, false)) throw std::runtime_error("SaveToFile failed");
        auto record = std::make_unique<TKorvelaBookMark>();
        record->TimeStamp = TimeOfDay();
        record->FileName = name;
        record->Explanation = explanation;
        TKoData& data = *current->MainData;
        if (controlRessource) {
            record->RT = controlRessource->Kind();
            record->Ressource_ID = PositionIn(*data.GetListFromRessource(record->RT), controlRessource);
        }
        record->Touple_ID = touple ? PositionIn(data.ToupleList, touple) : -1;
        fBookMarkList.push_back(std::move(record));
    } catch (const std::exception&) {
        if (!name.isEmpty() && !WriteFailedThisSession) QFile::remove(name);
        GreloUI().Ui().ShowMessage(BookMarkTexts::CreateFailed);
        return nullptr;
    }
    PKorvelaBookMark added = fBookMarkList.back().get();
    if (fMaxBookMarks > 0)
        while (GetCount() > fMaxBookMarks) DeleteBookMark(0);
    return added;
}

bool TBookMarkLibrary::GotoBookMark(int no, bool deleteHistory)
{
    if (no < 0 || no >= GetCount()) return false;
    TGrelo* current = fHolder.HeldGrelo();
    const QString fileName = current ? current->FileName() : QString();
    const QString lastSchedule = ProgramSettings.sStartup.LastSchedule;
    // The step is read before the open document is let go, so that a step
    // that cannot be read leaves the user's work in place.
    auto restored = std::make_unique<TGrelo>(fBookMarkList[size_t(no)]->FileName);
    const bool read = restored->LoadFromFile(false);
    ProgramSettings.sStartup.LastSchedule = lastSchedule;
    if (!read) {
        GreloUI().Ui().ShowMessage(BookMarkTexts::ReadFailed);
        return false;
    }
    restored->SetFileName(fileName);
    if (current) restored->TakeReadState(*current);
    // The history is as it will stay before the document is replaced, and
    // the replacement is one step: whoever holds the document sees the
    // restored one come in place of the current one.
    if (deleteHistory)
        while (GetCount() > no) DeleteBookMark(GetCount() - 1);
    if (OnRestored) OnRestored(*restored);
    fHolder.ReplaceGrelo(std::move(restored));
    return true;
}

void TBookMarkLibrary::DeleteBookMark(int no)
{
    if (no < 0 || no >= GetCount()) return;
    const QString& file = fBookMarkList[size_t(no)]->FileName;
    if (!WriteFailedThisSession && QFileInfo::exists(file)) QFile::remove(file);
    fBookMarkList.erase(fBookMarkList.begin() + no);
}

void TBookMarkLibrary::SetMaxBookMarks(int value)
{
    fMaxBookMarks = value;
    if (value > 0)
        while (GetCount() > value) DeleteBookMark(0);
}

void TBookMarkLibrary::Clear()
{
    while (GetCount() > 0) DeleteBookMark(GetCount() - 1);
}

PKorvelaBookMark TBookMarkLibrary::GetBookMark(int no) const
{
    return no >= 0 && no < GetCount() ? fBookMarkList[size_t(no)].get() : nullptr;
}
