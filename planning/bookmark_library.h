// Undo by snapshots: before a change the whole current document is written to
// a bookmark file in the temporary folder; undoing loads that file back.
#pragma once

#include "model/grelo_object.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TGrelo;
class TGreloHolder;
class TTouple;

struct TKorvelaBookMark {
    double TimeStamp = 0; // time of day, as a fraction of a day
    QString FileName;     // full path of the bookmark file
    QString Explanation;  // shown in undo lists
    TRessourceType RT = rtAny;
    int Ressource_ID = -1; // index in the document's list of its kind
    int Touple_ID = -1;    // index in the document's lesson list
    int Tag = 0;           // free for the owner
};
using PKorvelaBookMark = TKorvelaBookMark*;

namespace BookMarkTexts {
inline const QString InvalidTemp = QStringLiteral("Warning: Invalid TEMP path. Undo-function will be suspended!");
inline const QString CreateFailed = QStringLiteral("Error creating bookmark! Save your work and close program!");
inline const QString ReadFailed = QStringLiteral("Error reading bookmark! The timetable is left as it was.");
} // namespace BookMarkTexts

class TBookMarkLibrary {
public:
    // Records and restores the document that holder holds. Reads the
    // temporary folder; without one, warns and records nothing.
    explicit TBookMarkLibrary(TGreloHolder& holder);
    ~TBookMarkLibrary();
    TBookMarkLibrary(const TBookMarkLibrary&) = delete;
    TBookMarkLibrary& operator=(const TBookMarkLibrary&) = delete;

    // Writes the held document to "<temp>/yymmdd-hhnnsszzz.book" and
    // appends a record; nil when suspended, without a document, or when the
    // file could not be written (after a message). Trims to the limit.
    PKorvelaBookMark RecordBookmark(const QString& explanation, TGreloObject* controlRessource, TTouple* touple);
    // Replaces the held document by the bookmark's, keeping the file name;
    // with deleteHistory, bookmarks no..last go. False when there is no such
    // bookmark or it cannot be read (the document then stays as it was).
    bool GotoBookMark(int no, bool deleteHistory);
    // Deletes the record and its file (the file is kept while
    // WriteFailedThisSession is set).
    void DeleteBookMark(int no);
    // 0 means no limit; otherwise the oldest bookmarks beyond it go at once.
    void SetMaxBookMarks(int value);
    int MaxBookMarks() const { return fMaxBookMarks; }
    void Clear();

    PKorvelaBookMark GetBookMark(int no) const;
    int GetCount() const { return static_cast<int>(fBookMarkList.size()); }
    bool GetExistMovesToUndo() const { return GetCount() > 0; }
    bool Suspended() const { return fSuspend; }
    const QString& TempFolder() const { return fTempFolder; }

    // An undo is about to replace the document by this one (read, with the
    // file name of the one it replaces): its owner sets it up.
    std::function<void(TGrelo&)> OnRestored;

private:
    TGreloHolder& fHolder;
    std::vector<std::unique_ptr<TKorvelaBookMark>> fBookMarkList;
    bool fSuspend = false;
    int fMaxBookMarks = 0;
    QString fTempFolder;
};
