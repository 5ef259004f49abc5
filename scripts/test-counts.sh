# Sourced by test.sh: the counting of a ctest run's tests and of the gtest
# cases in the reports its test programs write. The caller keeps the totals
# in passed, failed and skipped_cases.

# Adds the counts of ctest's summary line ("... F tests failed out of N").
count_ctest() {
  local line
  line=$(grep -E 'tests failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$line" ]; then
    failed=$((failed + 1))  # the suite did not run at all
    return
  fi
  local f n
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  n=$(echo "$line" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
  passed=$((passed + n - f))
  failed=$((failed + f))
}

# The cases of one gtest report (--gtest_output=xml): each failing case's
# name on a line of its own, then "cases PASSED FAILED SKIPPED" (a skipped
# case counts as passed, as ctest counts a skipped test).
gtest_report_cases() {
  awk '
    function attr(line, key) {
      if (match(line, key "=\"[^\"]*\"")) return substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
      return ""
    }
    # The Windows programs end their lines with CR LF.
    { sub(/\r$/, "") }
    # A failure'"'"'s text (CDATA) may hold any line at all.
    cdata { if (index($0, "]]>")) cdata = 0; next }
    /^ *<testcase / {
      open = ($0 !~ /\/> *$/); bad = 0
      name = attr($0, "classname") "." attr($0, "name")
      if ($0 ~ /result="skipped"/) skipped++
      if (!open) ok++
    }
    open && /^ *<failure/ { bad = 1 }
    open && /^ *<\/testcase>/ {
      if (bad) { no++; print name } else ok++
      open = 0
    }
    { i = index($0, "<![CDATA["); if (i && !index(substr($0, i), "]]>")) cdata = 1 }
    END { print "cases", ok + 0, no + 0, skipped + 0 }' "$1"
}

# count_cases DIR CTEST_LOG: adds a ctest run's counts. The test programs
# run their gtest cases in one process each, or in a few shards (the tests
# cases.* and win.cases.*, cmake/GtestCases.cmake), and count by case from
# the report each writes to DIR/cases; the other tests count as ctest counts
# them. Each failing case is named with its program.
count_cases() {
  local dir=$1 log=$2
  count_ctest "$log"
  local name status report line ok no skipped
  while read -r name status; do
    # The program's own pass or fail is no case: its cases count instead.
    if [ "$status" = Passed ]; then
      passed=$((passed - 1))
    else
      failed=$((failed - 1))
    fi
    report="$dir/cases/$name.xml"
    if [ ! -s "$report" ]; then
      echo "FAILED: $dir: $name ended before it reported its cases"
      failed=$((failed + 1))
      continue
    fi
    while read -r line; do
      case $line in
        "cases "*) read -r _ ok no skipped <<<"$line" ;;
        *) echo "FAILED: $dir: $name: $line" ;;
      esac
    done < <(gtest_report_cases "$report")
    passed=$((passed + ok))
    failed=$((failed + no))
    skipped_cases=$((skipped_cases + skipped))
    # A program that failed with all its cases passed ended badly after them.
    if [ "$status" != Passed ] && [ "$no" -eq 0 ]; then
      echo "FAILED: $dir: $name failed after its cases passed"
      failed=$((failed + 1))
    fi
  # Each test's last result line ("3/40 Test #7: NAME ...... Passed"). With
  # --repeat the runs before the last have lines without the count in front,
  # and so has a run that fails under "until-fail": its line is the last.
  done < <(awk '/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: (win\.)?cases\./ {
                  for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/) {
                    name = $(i + 1)
                    if (!(name in status)) order[++tests] = name
                    status[name] = (/ Passed / ? "Passed" : "Failed")
                    break
                  }
                }
                END { for (t = 1; t <= tests; t++) print order[t], status[order[t]] }' "$log")
}
