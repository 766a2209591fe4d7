// libFuzzer target: the timetable file reader must turn any bytes into either
// a sound document (whole, or what was read before the bytes broke off) or a
// read error, and a document it accepts must save to a file that reads back
// completely and from then on reads and writes the same bytes. (The first
// save may differ from the second in one way: a lesson stored at a place
// where it cannot stand is read unplaced, keeps that place as its previous
// one, and the next read makes its previous place its current one, none.)
#include "bindings/binding_creator.h"
#include "persistence/timetable_file.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool hookSet = (TKoData::RebuildBindingsHook = RebuildAllBindings, true);
    (void)hookSet;
    const TTimetableExtras current;
    try {
        TLoadedTimetable loaded =
            ReadTimetable(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)), current);
        const QByteArray first = WriteTimetable(*loaded.Data, loaded.Extras);
        TLoadedTimetable again = ReadTimetable(first, current);
        if (again.ReadIncomplete) std::abort();
        const QByteArray saved = WriteTimetable(*again.Data, again.Extras);
        TLoadedTimetable third = ReadTimetable(saved, current);
        if (third.ReadIncomplete || WriteTimetable(*third.Data, third.Extras) != saved) std::abort();
    } catch (const EReadError&) {
    }
    return 0;
}
