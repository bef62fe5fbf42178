#!/usr/bin/env bash
# The kept approval on a portal that keeps remote-desktop approvals (1.18 and later with GNOME's
# backend): the first start asks in the portal's dialog; a second start offers the restore token
# kept then, is asked nothing, and its first capture takes the point and its watch clicks wev;
# the token each Start hands out replaces the kept one (portal 1.20 hands a restored approval
# its old token again, a new approval a new one); a token the portal does not know, or one
# whose approval was revoked, brings the dialog back, with no error box.
# Usage (inside gnome-session.sh or the Debian 13 root's GNOME session):
#   restore-token.sh PATH/TO/kolorwart_portal PATH/TO/gnome_screen
set -euo pipefail
# shellcheck source=tests/portal/lib.sh
. "$(dirname "$0")/../portal/lib.sh"
token_file=$XDG_STATE_HOME/kolorwart/portal-restore-token
kept_token() { cat "$token_file" 2>/dev/null || true; }
# The portal's answers, and the token the last Start handed out.
dbus-monitor --session "type='signal',interface='org.freedesktop.portal.Request',member='Response'" \
  >>"$HOME/responses.log" 2>&1 &
started_pids+=($!)
handed_out() {
  grep -A1 'string "restore_token"' "$HOME/responses.log" | grep -o 'variant *string "[^"]*"' |
    tail -1 | sed 's/.*"\(.*\)"/\1/' || true
}
# keeps_the_handed_out_token: the kept token is the one the Start of this run handed out, or
# there is none when it handed out none.
keeps_the_handed_out_token() {
  local handed
  handed=$(handed_out)
  [ "$(kept_token)" = "$handed" ] || fail "the kept token '$(kept_token)' is not the one Start handed out, '$handed'"
}
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  : >"$HOME/responses.log"
}
# no_dialog_comes: the approval dialog does not show within 5 s.
no_dialog_comes() {
  local until=$((SECONDS + 5))
  while ((SECONDS < until)); do
    ! "$screen" find "$share_blue" >/dev/null || return 1
  done
}
# captures_without_asking: the first capture of a start with a kept approval shows no dialog
# and takes the point on wev; or, when the stream has not yet said where the pointer is (mutter
# sends the cursor's place when the pointer moves), a box says to move onto the point and press
# Enter again, and that capture takes it.
captures_without_asking() {
  rm -f "$dump"
  input "move:$px,$py" key:Return
  no_dialog_comes || fail "the approval dialog showed on a start with a kept approval"
  if ! dump_is "$color"; then
    grep -q 'has not yet said where the pointer is' "$log" ||
      fail "the first capture took '$(bmp_pixel "$dump")', not wev's $color at $px,$py"
    press_ok
    input "move:$(window_at 90 88)" click
    capture_on_wev
  fi
  ! grep -q 'desktop asked for it' "$log" || fail "the program said the desktop asked"
}
# revoke TOKEN: the user takes back the approval the token stands for (the permission store
# holds the approvals the GNOME backend keeps).
revoke() {
  dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.PermissionStore \
    /org/freedesktop/impl/portal/PermissionStore org.freedesktop.impl.portal.PermissionStore.Delete \
    string:remote-desktop "string:$1" >/dev/null || fail "the approval of $1 could not be revoked"
}

start_wev
echo "the first start asks for approval in the portal's dialog, and keeps a token"
start_program
first_capture
capture_on_wev
keeps_the_handed_out_token
stop_program

echo "a second start offering it is asked nothing: it captures and clicks wev"
start_program
captures_without_asking
keeps_the_handed_out_token
start_watching
wait_for_presses 2 10 || fail "wev received $(presses) presses in 10 s"
stop_program

echo "a token the portal does not know brings the dialog back, with no error box; that Start"
echo "hands out no token, and the unknown one is not kept"
echo kolorwart-unknown-token >"$token_file"
rm -f "$dump"
start_program
first_capture
keeps_the_handed_out_token
stop_program

echo "the next start asks, and keeps the approval again"
start_program
first_capture
keeps_the_handed_out_token
[ -n "$(kept_token)" ] || fail "no token kept after an approval with \"Remember\""
stop_program

echo "a revoked approval brings the dialog back, with no error box"
revoke "$(kept_token)"
rm -f "$dump"
start_program
first_capture
capture_on_wev
keeps_the_handed_out_token
stop_program
! grep -q ': Cannot' "$log" || fail "the program raised errors"
echo "PASS"
