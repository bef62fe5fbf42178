# A wine prefix of the test's own, for tests running inside scripts/xsession.sh. Source it:
# it sets WINEPREFIX and friends, makes the prefix, copies wine's fonts into it and, at the end,
# stops the prefix's wineserver and removes it.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kolorwart-wine.XXXXXX")
export WINEPREFIX
wine_cleanup() {
  timeout 20 wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
if declare -F add_cleanup >/dev/null; then add_cleanup wine_cleanup; else trap wine_cleanup EXIT; fi
timeout 120 wineboot -i >/dev/null 2>&1 || { echo "wine: the prefix could not be made" >&2; exit 1; }
timeout 60 wineserver -w || true
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
