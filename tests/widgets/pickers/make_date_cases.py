#!/usr/bin/env python3
"""Prints the day-number table of dates_test.cpp: civil dates and their day numbers
since 1970-01-01, computed by Python's datetime (an independent oracle).

Run: python3 tests/widgets/pickers/make_date_cases.py, and paste the rows into the
test's kPythonDays table.
"""

import datetime
import random

EPOCH = datetime.date(1970, 1, 1)


def rows():
    dates = set()
    # Century and leap-rule edges, the epoch and the ends of datetime's range.
    for year in (1, 4, 99, 100, 200, 300, 400, 1582, 1600, 1700, 1800, 1899, 1900, 1969, 1970,
                 1999, 2000, 2001, 2024, 2038, 2100, 2400, 9999):
        for month, day in ((1, 1), (2, 28), (2, 29), (3, 1), (12, 31)):
            try:
                dates.add(datetime.date(year, month, day))
            except ValueError:
                pass  # no 29 February that year
    rng = random.Random(20240229)
    for _ in range(48):
        dates.add(datetime.date.fromordinal(rng.randint(1, datetime.date.max.toordinal())))
    for d in sorted(dates):
        yield d.year, d.month, d.day, (d - EPOCH).days


def main():
    cells = [f"{{{y}, {m}, {d}, {n}}}," for y, m, d, n in rows()]
    for i in range(0, len(cells), 4):
        print("    " + " ".join(cells[i:i + 4]))


if __name__ == "__main__":
    main()
