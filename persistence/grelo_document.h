// The open timetable document: the model paired with its file, and the load,
// save and flush procedures around the timetable file format. At most one
// document is current at a time; every view works on its model.
#pragma once

#include "model/interaction.h"
#include "model/kodata.h"
#include "persistence/file_kinds.h"
#include "persistence/timetable_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

// What the document procedures show. The main window fills it in; tests script
// it. Messages are UI texts shown with an OK button (caption first).
struct TGreloUI {
    TInteraction* Interaction = nullptr; // nullptr: DefaultInteraction()
    // The main window's message panel ("flash"), shown with a text and hidden.
    std::function<void(const QString& text)> ShowFlash;
    std::function<void()> HideFlash;

    TInteraction& Ui() const { return Interaction ? *Interaction : DefaultInteraction(); }
    void Flash(const QString& text) const
    {
        if (ShowFlash) ShowFlash(text);
    }
    void Unflash() const
    {
        if (HideFlash) HideFlash();
    }
};
TGreloUI& GreloUI();

// Set when writing a timetable to a stream failed; cleared only at program
// start. While set, safety copies and bookmark files are kept.
extern bool WriteFailedThisSession;
// True while a document is being read.
bool GreloLoading();

// UI texts of the document procedures.
namespace GreloTexts {
constexpr int CaptionError = 163;
constexpr int CaptionConfirm = 100;
constexpr int CaptionWarning = 663;
constexpr int FlashLoading = 416;
constexpr int FlashSaving = 497;
constexpr int FlashBackup = 661;
constexpr int CannotOpen = 78;          // %1 file
constexpr int UnknownFormat = 673;
constexpr int ReadFailed = 171;         // %1 file; followed by the error's own text
constexpr int CannotCreate = 186;       // %1 drive
constexpr int WriteFailed = 209;        // %1 drive
constexpr int FlushFailed = 34;
constexpr int BackupFailed = 167;       // %1 backup path
constexpr int AskSaveChanges = 489;
constexpr int AskSameName = 495;        // %1 file
// The first save of a document that was not read completely keeps the file
// it was read from: %1 is the path the original now has.
constexpr int OriginalKept = 674;
constexpr int AskReplaceFile = 421;     // %1 path
} // namespace GreloTexts

// The outcome of reading a file's bytes: the document, and whether reading
// stopped at an error after the scheduling options block (the document then
// holds what was read before it).
struct TGreloReadResult {
    TLoadedTimetable Loaded;
    bool Incomplete = false;
    int ErrorStage = 0;
    QString ErrorText;
};
// ReadTimetable, with the reader's report of a read that stopped early.
TGreloReadResult ReadGreloBytes(const QByteArray& bytes, const TTimetableExtras& current);

class TGrelo {
public:
    // A new empty model under the file name, of the current file kind.
    explicit TGrelo(const QString& fileName);
    ~TGrelo();
    TGrelo(const TGrelo&) = delete;
    TGrelo& operator=(const TGrelo&) = delete;

    TFileIDTypes sFileType = CurrentFileKind;
    QString sFileName;
    QString sFileVersion;
    std::unique_ptr<TKoData> MainData;
    // Scheduling options, memo, overview columns and view selection of the
    // document. The header is the process-wide CurrentFileHeader() and the
    // labels are ProgramSettings.sGrelo.
    TTimetableExtras Extras;

    void SetFileName(const QString& name) { sFileName = name; }
    const QString& FileName() const { return sFileName; }
    TFileIDTypes GetFileType() const { return sFileType; }
    // Size of the document's file in bytes, -1 when it does not exist.
    qint64 GetFileSize() const;

    // Reads the file into the document; false (after a message) when it could
    // not be read, the model then being empty.
    bool LoadFromFile(bool showSplash);
    // Writes the document to its file through a temporary file that replaces
    // the file only once it is complete; false (after a message) when the file
    // could not be created or written, the file then being as it was.
    bool SavetoFile(bool showSplash);
    // The same with another document's model and extras (backups, bookmarks).
    bool SaveCopyOf(const TGrelo& source, bool showSplash);
    // Writes the whole file to a stream; false (after UI text 34, with
    // WriteFailedThisSession set) when the stream refused bytes.
    bool FlushToStream(QIODevice& stream) const;
    // The file as the document would be written now; empty when it cannot be.
    QByteArray FileBytes() const;
    // Finishes a load: the settings layer and the editor refresh what depends
    // on the document.
    void Awake();

    // Reading stopped at an error after the scheduling options block; the
    // first save then keeps the file that was read.
    bool ReadIncomplete() const { return fReadIncomplete; }
    void MarkReadComplete() { fReadIncomplete = false; }
    // Takes over where another document was read from and whether completely
    // (a document restored from an undo step stands in for the one it replaces).
    void TakeReadState(const TGrelo& from)
    {
        fReadIncomplete = from.fReadIncomplete;
        fLoadedFrom = from.fLoadedFrom;
        fCleanDigest = from.fCleanDigest;
        fCleanName = from.fCleanName;
    }
    // Whether the document would write what it wrote when it was last read
    // from or saved to its file (under the same name): then it holds no
    // change, even where the file itself was written in an older form or
    // with the figures of a planning run that a read does not keep.
    bool SameAsWhenClean() const;
    // The file the document was last read from.
    const QString& LoadedFrom() const { return fLoadedFrom; }

    // Called by Awake (the resource editor sizes its template objects).
    inline static std::function<void(TGrelo&)> OnAwake;
    // Reads the bytes of a file; ReadGreloBytes unless a test replaces it.
    inline static std::function<TGreloReadResult(const QByteArray&, const TTimetableExtras&)> Reader;
    // Lets a test put a device between a save and its file (a failing disk);
    // returning nullptr means the file cannot be created.
    inline static std::function<std::unique_ptr<QIODevice>(QIODevice& file)> SaveDeviceHook;

private:
    bool WriteFile(const TKoData& data, const TTimetableExtras& extras, bool showSplash);
    bool Flush(QIODevice& stream, const TKoData& data, const TTimetableExtras& extras) const;

    // Remembers what the document writes now as its clean state.
    void MarkClean();

    bool fReadIncomplete = false;
    QString fLoadedFrom;
    QByteArray fCleanDigest;
    QString fCleanName;
};

// Who holds a document that commands open, save, close and undo: the
// open-document layer (document/open_document.h) for the program's window, which
// announces every replacement; a plain slot (TGreloSlot) for the command line
// and the tests. Whoever works on a document is given its holder.
class TGreloHolder {
public:
    virtual ~TGreloHolder() = default;
    // The document held (nullptr: none).
    virtual TGrelo* HeldGrelo() const = 0;
    // Makes grelo the held document (nullptr: none), freeing the previous one.
    virtual void ReplaceGrelo(std::unique_ptr<TGrelo> grelo) = 0;
    // Gives up the held document without freeing it.
    virtual std::unique_ptr<TGrelo> ReleaseGrelo() = 0;
    // ReplaceGrelo, returning the document now held.
    TGrelo* Hold(std::unique_ptr<TGrelo> grelo);
};

// A holder that only holds.
class TGreloSlot : public TGreloHolder {
public:
    TGreloSlot() = default;
    ~TGreloSlot() override;
    TGreloSlot(const TGreloSlot&) = delete;
    TGreloSlot& operator=(const TGreloSlot&) = delete;
    TGrelo* HeldGrelo() const override { return fGrelo.get(); }
    void ReplaceGrelo(std::unique_ptr<TGrelo> grelo) override { fGrelo = std::move(grelo); }
    std::unique_ptr<TGrelo> ReleaseGrelo() override { return std::move(fGrelo); }

private:
    std::unique_ptr<TGrelo> fGrelo;
};

// Frees the held document.
void CloseTable(TGreloHolder& holder);

// The "drive" a save message names: "C:" for a path with a drive letter,
// otherwise the file's folder.
QString DriveOf(const QString& fileName);
// The name with its extension (the part after the last full stop of the last
// path component) replaced; ext includes the full stop or is empty.
QString ChangeFileExt(const QString& fileName, const QString& ext);

// The file name a save uses: without extension, an old stamp
// "_MM-DD_HH.NN.SS_" (or "_MM-DD_HH.NN_") removed when time stamps are on, a
// new stamp of `now` appended when asked for, and ".grl".
QString TimeStampedFileName(const QString& fileName, bool newStamp, bool timeStamps, const QDateTime& now);
// The same with the program setting and the clock.
QString TimeStampedFileName(const QString& fileName, bool newStamp);

// Two files are equal when both can be read whole and every byte matches.
bool SameFileContents(const QString& a, const QString& b);
