#!/usr/bin/env python3
"""Reads calendar files with the icalendar library and prints what it found as
JSON: per file its calendar name and its events (identifier, summary,
location, start, end, and for a repeating event its rule and last
occurrence). Exit code 0 when every file was read, 1 otherwise (the reason on
standard error), 3 when the library is missing."""
import json
import sys

try:
    import icalendar
    from dateutil.rrule import rrulestr
except ImportError as e:  # the caller skips its test
    print("icalendar missing: %s" % e, file=sys.stderr)
    sys.exit(3)


def iso(value):
    if getattr(value, "tzinfo", None) is not None:
        raise ValueError("time with a zone: %r" % (value,))
    return value.isoformat()


def read(path):
    with open(path, "rb") as f:
        raw = f.read()
    # The files begin with a UTF-8 byte-order mark.
    text = raw.decode("utf-8-sig")
    cal = icalendar.Calendar.from_ical(text)
    out = {
        "bom": raw.startswith(b"\xef\xbb\xbf"),
        "calname": str(cal.get("X-WR-CALNAME", "")),
        "version": str(cal.get("VERSION", "")),
        "prodid": str(cal.get("PRODID", "")),
        "events": [],
    }
    for ev in cal.walk("VEVENT"):
        start = ev.decoded("DTSTART")
        item = {
            "uid": str(ev["UID"]),
            "summary": str(ev["SUMMARY"]),
            "location": str(ev["LOCATION"]),
            "start": iso(start),
            "end": iso(ev.decoded("DTEND")),
            "stamp": ev.decoded("DTSTAMP").isoformat(),
        }
        if "RRULE" in ev:
            rule = ev["RRULE"]
            item["freq"] = ",".join(rule.get("FREQ", []))
            item["wkst"] = ",".join(rule.get("WKST", []))
            item["byday"] = ",".join(str(d) for d in rule.get("BYDAY", []))
            item["until"] = iso(rule["UNTIL"][0])
            occurrences = list(rrulestr(rule.to_ical().decode(), dtstart=start))
            item["first"] = iso(occurrences[0]) if occurrences else ""
            item["last"] = iso(occurrences[-1]) if occurrences else ""
            item["count"] = len(occurrences)
        out["events"].append(item)
    return out


def main(paths):
    result = {}
    for path in paths:
        try:
            result[path] = read(path)
        except Exception as e:  # any file the library cannot read fails the run
            print("%s: %s" % (path, e), file=sys.stderr)
            return 1
    sys.stdout.write(json.dumps(result, ensure_ascii=True))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
