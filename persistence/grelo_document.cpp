/*
 * Loads and saves the open timetable document. LoadFromFile checks the leading version string
 * against the known kinds, reads the bytes and installs the result together with the process-wide
 * header and labels. WriteFile prepares that shared header and writes through a QSaveFile that
 * commits only on success. Change detection compares a SHA-256 digest of the bytes the document
 * would write now with the digest taken at the last load or save.
 */
#include "persistence/grelo_document.h"

#include "bindings/binding_creator.h"
#include "model/ui_texts.h"
#include "persistence/file_header.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/value_reader.h"

#include <QDate>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

// Set by Flush on a stream error and by WriteFile on a failed commit; nothing here clears it.
bool WriteFailedThisSession = false;

namespace {
bool gLoading = false;

// Sets the loading flag for the whole of LoadFromFile and clears it on every exit, early returns
// and exceptions included.
struct TLoadingScope {
    TLoadingScope() { gLoading = true; }
    ~TLoadingScope() { gLoading = false; }
};

// The extras a file is written with: the document's own, the process-wide
// labels and the given header.
TTimetableExtras ExtrasForWriting(const TTimetableExtras& own, const TFileHeader& header)
{
    TTimetableExtras x = own;
    x.Header = header;
    // Labels always come from the program settings and not from own.
    x.Labels = ProgramSettings.sGrelo;
    return x;
}

int TwoDigits(const QString& s, int at)
{
    bool ok = false;
    const int v = s.mid(at, 2).toInt(&ok);
    // Returns 99 unless both characters from index at are digits. Because 99 fails every month,
    // day, hour and minute check, a malformed stamp is kept: "07" gives 7, "7x" gives 99.
    return ok && s.mid(at, 2).size() == 2 && s[at].isDigit() && s[at + 1].isDigit() ? v : 99;
}

// An out-of-range position gives a null QChar, which matches no separator, so a short tail fails
// the form checks.
QChar CharAt(const QString& s, int position) // position counted from 1
{
    return position >= 1 && position <= s.size() ? s[position - 1] : QChar();
}
} // namespace

TGreloUI& GreloUI()
{
    static TGreloUI ui;
    return ui;
}

bool GreloLoading() { return gLoading; }

TGreloReadResult ReadGreloBytes(const QByteArray& bytes, const TTimetableExtras& current)
{
    TGreloReadResult result;
    result.Loaded = ReadTimetable(bytes, current);
    result.Incomplete = result.Loaded.ReadIncomplete;
    result.ErrorStage = result.Loaded.ReadErrorStage;
    result.ErrorText = result.Loaded.ReadErrorText;
    return result;
}

// ---------------------------------------------------------------------------

TGrelo::TGrelo(const QString& fileName) : sFileName(fileName), MainData(std::make_unique<TKoData>())
{
    ApplyLabelsToDocument(ProgramSettings.sGrelo, *MainData);
}

TGrelo::~TGrelo() = default;

qint64 TGrelo::GetFileSize() const
{
    const QFileInfo info(sFileName);
    return info.exists() ? info.size() : -1;
}

bool TGrelo::LoadFromFile(bool showSplash)
{
    TLoadingScope loading;
    const TGreloUI& ui = GreloUI();
    TextParams[0] = sFileName;
    if (showSplash) ui.Flash(GetUIText(GreloTexts::FlashLoading));
    // Each failure path hides the flash first and reports with the file name already set in
    // TextParams[0].
    auto fail = [&](int text) {
        ui.Unflash();
        ui.Ui().Error(GreloTexts::CaptionError, text);
        return false;
    };

    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly)) return fail(GreloTexts::CannotOpen);
    const QByteArray bytes = file.readAll();
    const bool readable = file.error() == QFileDevice::NoError;
    file.close();
    if (!readable) return fail(GreloTexts::CannotOpen);

    QString version;
    try {
        TValueReader reader(bytes);
        // Only the leading string is read here, so bytes that do not start with a readable string
        // are reported as an unknown format.
        version = reader.ReadString();
    } catch (const EReadError&) {
        return fail(GreloTexts::UnknownFormat);
    }
    const std::optional<TFileIDTypes> kind = FileKindOf(version);
    // Only the placeholder kind gets this message. A string matching no kind throws
    // EUnknownFileFormat inside the try below.
    if (kind && *kind == fitUnknown) return fail(GreloTexts::UnknownFormat);

    QString error;
    try {
        if (!kind) throw EUnknownFileFormat(version);
        if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
        // The reader sees the document's own extras with the process-wide labels and header
        // substituted.
        TTimetableExtras current = Extras;
        current.Labels = ProgramSettings.sGrelo;
        current.Header = CurrentFileHeader();
        TGreloReadResult read = Reader ? Reader(bytes, current) : ReadGreloBytes(bytes, current);
        if (!read.Loaded.Data) throw EReadError(0, QStringLiteral("no document"));
        // An incomplete read still installs what was read, and the user is told the stage where
        // reading stopped.
        if (read.Incomplete)
            ui.Ui().ShowMessage(QStringLiteral("Error reading from file! Error ") + QString::number(read.ErrorStage));

        sFileVersion = read.Loaded.Version;
        MainData = std::move(read.Loaded.Data);
        Extras = std::move(read.Loaded.Extras);
        // The loaded header and labels become the process-wide ones, so the next save writes them
        // back.
        CurrentFileHeader() = Extras.Header;
        ProgramSettings.sGrelo = Extras.Labels;
        fReadIncomplete = read.Incomplete;
        fLoadedFrom = sFileName;
        ProgramSettings.sStartup.LastSchedule = sFileName;
        sFileType = CurrentFileKind;
        // The flag is dropped before Awake so that its hooks run as after a finished load.
        gLoading = false;
        Awake();
        // The digest is taken after Awake's hooks have run, so SameAsWhenClean holds right after
        // an unchanged load.
        MarkClean();
        ui.Unflash();
        return true;
    } catch (const EReadError& e) {
        error = e.Text();
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    ui.Unflash();
    TextParams[0] = sFileName;
    ui.Ui().ShowMessage(GetUIText(GreloTexts::ReadFailed) + QLatin1Char('\n') + error);
    // The earlier model is emptied, since MainData is replaced only once a read has produced a
    // document.
    MainData->ClearLists();
    return false;
}

void TGrelo::Awake()
{
    if (OnAwake) OnAwake(*this);
    TKDM::AfterGreloOpen(*MainData);
}

bool TGrelo::SavetoFile(bool showSplash)
{
    if (!WriteFile(*MainData, Extras, showSplash)) return false;
    MarkClean();
    return true;
}

namespace {
QByteArray DigestOf(const QByteArray& bytes)
{
    // The empty bytes that FileBytes returns on failure give an empty digest, which
    // SameAsWhenClean never counts as clean.
    return bytes.isEmpty() ? QByteArray() : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

void TGrelo::MarkClean()
{
    fCleanDigest = DigestOf(FileBytes());
    fCleanName = sFileName;
}

bool TGrelo::SameAsWhenClean() const
{
    // A renamed document is unclean even with identical bytes.
    return !fCleanDigest.isEmpty() && fCleanName == sFileName && DigestOf(FileBytes()) == fCleanDigest;
}

bool TGrelo::SaveCopyOf(const TGrelo& source, bool showSplash)
{
    return WriteFile(*source.MainData, source.Extras, showSplash);
}

bool TGrelo::WriteFile(const TKoData& data, const TTimetableExtras& own, bool showSplash)
{
    const TGreloUI& ui = GreloUI();
    // This changes the shared header for good: after a save, CurrentFileHeader holds the current
    // version string and owner unless the owner is "DEMO".
    PrepareFileHeader(CurrentFileHeader(), ProgramSettings.sUserInfo.Name);
    const TTimetableExtras extras = ExtrasForWriting(own, CurrentFileHeader());
    TextParams[0] = sFileName;
    if (showSplash) ui.Flash(GetUIText(GreloTexts::FlashSaving));

    // The file is replaced only by a complete, flushed copy.
    QSaveFile file(sFileName);
    std::unique_ptr<QIODevice> filter;
    QIODevice* device = nullptr;
    if (file.open(QIODevice::WriteOnly)) {
        // A hook may wrap the file. filter owns that wrapper, and device points at whichever
        // device is written.
        if (SaveDeviceHook) {
            filter = SaveDeviceHook(file);
            device = filter.get();
        } else {
            device = &file;
        }
    }
    if (!device) {
        file.cancelWriting();
        ui.Unflash();
        TextParams[0] = DriveOf(sFileName);
        ui.Ui().Error(GreloTexts::CaptionError, GreloTexts::CannotCreate);
        return false;
    }
    bool written = Flush(*device, data, extras);
    filter.reset();
    if (written) {
        // Only the commit replaces the target. If it fails, the old file stays and the session
        // flag is set.
        written = file.commit();
        if (!written) WriteFailedThisSession = true;
    } else {
        file.cancelWriting();
    }
    ui.Unflash();
    if (!written) {
        TextParams[0] = DriveOf(sFileName);
        ui.Ui().Error(GreloTexts::CaptionError, GreloTexts::WriteFailed);
    }
    return written;
}

bool TGrelo::FlushToStream(QIODevice& stream) const
{
    return Flush(stream, *MainData, ExtrasForWriting(Extras, CurrentFileHeader()));
}

bool TGrelo::Flush(QIODevice& stream, const TKoData& data, const TTimetableExtras& extras) const
{
    try {
        WriteTimetable(stream, data, extras);
        return true;
    } catch (const std::exception&) {
        // EWriteError, or memory running out on the way
    }
    WriteFailedThisSession = true;
    GreloUI().Ui().Error(GreloTexts::CaptionError, GreloTexts::FlushFailed);
    return false;
}

QByteArray TGrelo::FileBytes() const
{
    // A copy of the shared header is prepared, so computing the bytes never alters
    // CurrentFileHeader yet matches what a save would write.
    TFileHeader header = CurrentFileHeader();
    PrepareFileHeader(header, ProgramSettings.sUserInfo.Name);
    try {
        return WriteTimetable(*MainData, ExtrasForWriting(Extras, header));
    } catch (const std::exception&) {
        return {};
    }
}

// ---------------------------------------------------------------------------

TGrelo* TGreloHolder::Hold(std::unique_ptr<TGrelo> grelo)
{
    ReplaceGrelo(std::move(grelo));
    return HeldGrelo();
}

TGreloSlot::~TGreloSlot() = default;

void CloseTable(TGreloHolder& holder)
{
    // The holder frees the document (a window may still read it until it has
    // heard that it is gone).
    holder.ReplaceGrelo(nullptr);
}

// ---------------------------------------------------------------------------

QString DriveOf(const QString& fileName)
{
    if (fileName.size() >= 2 && fileName[1] == QLatin1Char(':')) return fileName.left(2);
    return QFileInfo(fileName).absolutePath();
}

QString ChangeFileExt(const QString& fileName, const QString& ext)
{
    // Dots in folder names are ignored: in "a.b/plan" the last dot lies before the last separator,
    // so ".grl" is appended, giving "a.b/plan.grl".
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + ext;
}

QString TimeStampedFileName(const QString& fileName, bool newStamp, bool timeStamps, const QDateTime& now)
{
    QString name = ChangeFileExt(fileName, QString());
    if (timeStamps) {
        // The 16-character tail is trimmed from the front until it starts with '_' or has 13
        // characters, so a short stamp lines up at position 1.
        QString tail = name.right(16);
        while (tail.size() >= 14 && !tail.startsWith(QLatin1Char('_'))) tail.remove(0, 1);
        const auto at = [&](int p, char c) { return CharAt(tail, p) == QLatin1Char(c); };
        const bool shortForm = name.size() >= 14 && at(1, '_') && at(7, '_') && at(13, '_') && at(4, '-');
        const bool fullForm = name.size() > 16 && at(1, '_') && at(7, '_') && at(16, '_') && at(4, '-');
        if (shortForm || fullForm) {
            const int month = TwoDigits(tail, 1), day = TwoDigits(tail, 4);
            const int hour = TwoDigits(tail, 7), minute = TwoDigits(tail, 10);
            // Dates are checked against the current year, so a "_02-29_" stamp is removed only in
            // leap years. For example, "plan_07-15_10.30.45_" loses its 16-character tail and
            // becomes "plan".
            if (QDate::isValid(now.date().year(), month, day) && QTime::isValid(hour, minute, 0))
                name.chop(tail.size());
        }
        if (newStamp) name += now.toString(QStringLiteral("_MM-dd_HH.mm.ss_"));
    }
    return name + QStringLiteral(".grl");
}

QString TimeStampedFileName(const QString& fileName, bool newStamp)
{
    return TimeStampedFileName(fileName, newStamp, ProgramSettings.sProgram.AutoAppendTimeStampToFilename,
                               QDateTime::currentDateTime());
}

bool SameFileContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Any failure to open or read either file counts as different.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    const QByteArray ba = fa.readAll(), bb = fb.readAll();
    if (fa.error() != QFileDevice::NoError || fb.error() != QFileDevice::NoError) return false;
    return ba == bb;
}
