// libFuzzer target: the timetable file reader must turn any bytes into either
// a sound document (whole, or what was read before the bytes broke off) or a
// read error, and a document it accepts must save to a file that reads back
// completely to the same bytes.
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
        const QByteArray saved = WriteTimetable(*loaded.Data, loaded.Extras);
        TLoadedTimetable again = ReadTimetable(saved, current);
        if (again.ReadIncomplete || WriteTimetable(*again.Data, again.Extras) != saved) std::abort();
    } catch (const EReadError&) {
    }
    return 0;
}
