// The application data module: reads the program settings and the table
// options at start, writes them at exit, and offers the settings-store and
// folder helpers the other parts use.
#pragma once

#include "model/colors.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

class TKoData;

class TKDM {
public:
    // Determines the program folder, then reads ProgramSettings (with its
    // labels) and TableOptions (line flags of hours 1..8) from the store.
    TKDM();

    // Writes ProgramSettings and TableOptions (line flags of hours 1..hours,
    // the hours per day of the open timetable, 8 without one). False when
    // the store could not be written.
    bool WriteAtExit(int hours);

    void GetRegistrySettings();
    bool SetRegistrySettings();

    // Single values. Key is a key path below the main key ("Startup",
    // "Grelo\Indstillinger") or the full path "\Software\Korvela\grelo\10\...".
    // Reading gives Default when the value is missing; with a typed Default
    // (integer, Boolean, string) a value that cannot be taken as that type
    // also gives Default. Without a typed Default a string reads as a string
    // and an integer as an integer; anything else reads as an empty value.
    static QVariant RegReadValue(const QString& key, const QString& field, const QVariant& def);
    // Writes an integer, a Boolean (as 0 or 1) or a string. Any other type
    // shows "Wrong variant type for registry!", writes nothing and gives false.
    static bool RegWriteValue(const QString& key, const QString& field, const QVariant& value);
    static bool RegKeyExists(const QString& key);
    static bool RegValueExists(const QString& key, const QString& field);
    static void RegDeleteKey(const QString& key);
    static void RegDeleteValue(const QString& key, const QString& field);

    // Path helpers: AB adds a trailing separator unless the text is empty or
    // already ends in one; RB removes one.
    static QString AB(const QString& dir);
    static QString RB(const QString& dir);
    // The last component of a path.
    static QString GetGreloName(const QString& dirName);
    // Deletes every file of the folder except those whose name begins with
    // "."; false as soon as one deletion fails, and for an empty folder name.
    static bool Korvela_EmptyDir(const QString& dirName);
    // Copies a timetable file, creating the destination's folder (one level)
    // when missing. An existing destination is replaced only once the copy
    // is complete; copying a file onto itself changes nothing.
    static bool CopyGrelo(const QString& greloName, const QString& destName);

    // After every load: the model refreshes its resource bookkeeping and the
    // settings window its limits (through OnAfterGreloOpen).
    static void AfterGreloOpen(TKoData& data);
    inline static std::function<void(TKoData&)> OnAfterGreloOpen;

    int SelTeachers = 0;
    // The palette of the blocking grids' colour choosers.
    std::array<TColor, 16> GridColors{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                      0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                      0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
};
