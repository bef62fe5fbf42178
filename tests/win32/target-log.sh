# Reading the click target's own log of its left-button events (see ClickTarget.cpp). Source it
# after setting target_log to the log's path.

# target_presses: how many presses the target has logged.
target_presses() { grep -c '^press' "$target_log" || true; }

# target_paired: whether every press is followed by its release before the next press.
target_paired() {
  awk '$1 == "press" { if (held) bad = 1; held = 1 }
       $1 == "release" { if (!held) bad = 1; held = 0 }
       END { exit bad || held }' "$target_log"
}

# target_period SKIP MS: whether each gap between presses after the first SKIP presses lies
# within 15 % of MS milliseconds, by the times the target itself noted. Prints the gaps.
target_period() {
  awk -v skip="$1" -v period="$2" '
    $1 == "press" && ++n > skip {
      if (n > skip + 1) {
        gap = $2 - last; printf " %d", gap
        if (gap < period * 0.85 || gap > period * 1.15) bad = 1
      }
      last = $2
    }
    END { print ""; exit bad || n < skip + 3 }' "$target_log"
}

# target_spots SKIP: the distinct client points "X Y" hit after the first SKIP events.
target_spots() { awk -v skip="$1" 'NR > skip { print $3, $4 }' "$target_log" | sort -u; }
