#!/usr/bin/env python3
"""Prints the next-run table of cron_test.cpp. The expected runs come from a plain
search written here from the rules of a cron schedule: its own field parser, Python's
datetime for calendar dates, and a minute-by-minute scan through every day whose
month, day and weekday match (an independent oracle for the toolkit's search, which
skips whole months, days and hours).

Run: python3 tests/widgets/pickers/make_cron_cases.py, and paste the rows into the
test's kPythonRuns table.
"""

import datetime
import re

HORIZON = 1830 * 86400  # seconds of local time searched after the given moment
EPOCH = datetime.datetime(1970, 1, 1)
MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"]
WEEKDAYS = ["sun", "mon", "tue", "wed", "thu", "fri", "sat"]


def value(text, names, base):
    if text[:1].isdigit():
        return int(text)
    if names and len(text) == 3 and text.lower() in names:
        return base + names.index(text.lower())
    raise ValueError(text)


def field(text, lowest, highest, names=None, base=0):
    """The set of values of one field; only a bare "*" counts as unrestricted."""
    top = 7 if highest == 6 else highest
    values = set()
    for item in text.split(","):
        rng, _, step = item.rpartition("/") if "/" in item else (item, "", "1")
        step = int(step)
        if rng == "*":
            start, end = lowest, highest
        elif "-" in rng:
            a, b = rng.split("-", 1)
            start, end = value(a, names, base), value(b, names, base)
        else:
            start = value(rng, names, base)
            end = highest if "/" in item else start
        assert step >= 1 and lowest <= start <= end <= top, item
        values.update(v % 7 if highest == 6 else v for v in range(start, end + 1, step))
    return values, text == "*"


def parse(expr):
    parts = re.split(r"[ \t]+", expr.strip(" \t"))
    assert len(parts) == 5, expr
    minutes, _ = field(parts[0], 0, 59)
    hours, _ = field(parts[1], 0, 23)
    days, day_any = field(parts[2], 1, 31)
    months, _ = field(parts[3], 1, 12, MONTHS, 1)
    weekdays, weekday_any = field(parts[4], 0, 6, WEEKDAYS, 0)
    return minutes, hours, days, day_any, months, weekdays, weekday_any


def next_run(expr, after, offset):
    minutes, hours, days, day_any, months, weekdays, weekday_any = parse(expr)
    local = after + 60 * offset
    first = (local // 60 + 1) * 60
    last = local + HORIZON
    day = first // 86400
    while day * 86400 <= last:
        try:
            date = (EPOCH + datetime.timedelta(days=day)).date()
        except OverflowError:
            return None  # past the end of year 9999
        weekday = date.isoweekday() % 7  # 0 Sunday
        by_day, by_weekday = date.day in days, weekday in weekdays
        if day_any and weekday_any:
            hit = True
        elif day_any:
            hit = by_weekday
        elif weekday_any:
            hit = by_day
        else:
            hit = by_day or by_weekday
        if date.month in months and hit:
            for minute in range(1440):
                t = day * 86400 + minute * 60
                if t < first or t > last:
                    continue
                if minute // 60 in hours and minute % 60 in minutes:
                    return t - 60 * offset
        day += 1
    return None


def utc(text):
    """Seconds since 1970 of an ISO date and time taken as UTC."""
    return int((datetime.datetime.fromisoformat(text) - EPOCH).total_seconds())


CASES = [
    # (expression, after in seconds since 1970 UTC, offset in minutes east, note)
    ("0 12 * * *", utc("2024-03-05T12:00:00"), 0, "from exactly a run: the next day"),
    ("0 12 * * *", utc("2024-03-05T11:59:59"), 0, "one second before a run"),
    ("0 9 * * *", utc("2024-03-05T07:59:00"), 60, "one hour east: 08:00 UTC"),
    ("0 9 * * *", utc("2024-03-05T07:59:00"), -300, "five hours west"),
    ("30 2 * * *", utc("2023-12-31T22:00:00"), 330, "half-hour zone across a year end"),
    ("0 0 1 1 *", utc("2023-12-31T23:30:00"), 60, "local new year before UTC's"),
    ("0 0 1 1 *", utc("2024-01-01T00:30:00"), -60, "UTC new year before local's"),
    ("45 23 31 12 *", utc("2024-01-01T02:00:00"), -180, "local still in the old year"),
    ("* * * * *", -1, 0, "one second before 1970"),
    ("* * * * *", -60, 0, "a whole minute before 1970"),
    ("* * * * *", -61, 0, "floor division before 1970"),
    ("*/7 * * * *", utc("1960-06-15T10:03:17"), 0, "steps before 1970"),
    ("0 0 1 1 *", utc("1900-06-01T00:00:00"), 0, "the next new year from 1900"),
    ("15 10 * * 1", utc("1969-12-30T00:00:00"), 120, "Monday across the epoch"),
    ("0 0 13 * 5", utc("2024-03-02T00:00:00"), 0, "day 13 or a Friday: the Friday comes first"),
    ("0 0 13 * 5", utc("2024-09-07T00:00:00"), 0, "day 13 or a Friday: the 13th is a Friday"),
    ("0 0 */1 * 1", utc("2024-03-05T00:00:00"), 0, "*/1 is not unrestricted: every day by OR"),
    ("0 0 * * 1", utc("2024-03-05T00:00:00"), 0, "a bare star: weekdays alone"),
    ("0 0 1-31 * 0", utc("2024-03-05T00:00:00"), 0, "a full range is not unrestricted"),
    ("0 0 * * 7", utc("2024-03-05T00:00:00"), 0, "7 is Sunday"),
    ("0 0 * * 5-7", utc("2024-03-09T12:00:00"), 0, "Friday to Sunday"),
    ("0 12 * jan-MAR *", utc("2024-04-01T00:00:00"), 0, "month names in any case"),
    ("0 8 * * mon,WED,fri", utc("2024-03-07T09:00:00"), 0, "weekday names"),
    ("0 0 29 2 *", utc("2023-03-01T00:00:00"), 0, "the next 29 February"),
    ("0 0 29 2 *", utc("2096-03-01T00:00:00"), 0, "2100 is no leap year: beyond the horizon"),
    ("0 0 29 2 *", utc("2104-02-29T00:00:00") - HORIZON, 0, "a run exactly at the horizon"),
    ("0 0 29 2 *", utc("2104-02-29T00:00:00") - HORIZON - 60, 0, "a run one minute past the horizon"),
    ("0 0 30 2 *", utc("2024-01-01T00:00:00"), 0, "never runs"),
    ("0 0 31 2,4,6,9,11 *", utc("2024-01-01T00:00:00"), 0, "never runs, walking the whole horizon"),
    ("59 23 31 12 *", utc("9999-12-31T00:00:00"), 0, "the last minute of year 9999"),
    ("59 23 31 12 *", utc("9999-12-31T23:59:00"), 0, "nothing after year 9999"),
    ("0 0 1 1 *", utc("9999-06-01T00:00:00"), 0, "the next new year is past 9999"),
    ("59 23 31 12 *", utc("9999-12-31T22:00:00"), 60, "year 9999 counts in local time"),
    ("5,20,35,50 3-5 * * *", utc("2024-03-05T05:50:00"), 0, "past the last set minute of the last hour"),
    ("0 0 1 * 1", utc("2024-03-26T00:00:00"), 0, "the first of a month or a Monday"),
    ("0 0 31 * *", utc("2024-04-01T00:00:00"), 0, "skips the months without a 31st"),
    ("0 0 * * *", utc("2024-03-05T00:00:00"), 14 * 60, "fourteen hours east"),
    ("0 0 * * *", utc("2024-03-05T00:00:00"), -12 * 60, "twelve hours west"),
    ("0 0 * * *", utc("2024-03-05T00:00:00"), 3 * 1440, "an offset of three days"),
]


def main():
    for expr, after, offset, note in CASES:
        run = next_run(expr, after, offset)
        ok, nxt = (1, run) if run is not None else (0, 0)
        print(f'    {{"{expr}", {after}LL, {offset}, {ok}, {nxt}LL}}, // {note}')


if __name__ == "__main__":
    main()
