# Shared by scripts/demo and scripts/screenshots: a private settings home, a private X server
# (Xvfb), and pictures of the application's windows.
# shellcheck shell=bash

# ft_write_profile CONFIG_HOME SID USER
# Writes the stored connection the app restores at start-up, in the settings file's own INI form.
ft_write_profile() {
  local home=$1 sid=$2 user=$3 dir
  dir=$home/Larkspan
  mkdir -p "$dir"
  ( umask 077
    {
      echo "[Fieldtidy]"
      echo "OracleSID=$(ft_ini_quote "$sid")"
      echo "OracleUser=$(ft_ini_quote "$user")"
      echo "OraclePassword="
    } > "$dir/Fieldtidy.conf" )
}

# A value in double quotes, so commas, leading spaces and semicolons stay part of it.
ft_ini_quote() {
  local v=$1
  v=${v//\\/\\\\}
  v=${v//\"/\\\"}
  printf '"%s"' "$v"
}

# ft_xvfb_start [WIDTHxHEIGHT]  -> exports DISPLAY; ft_xvfb_stop ends the server.
ft_xvfb_start() {
  local size=${1:-1024x768} tries=0
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; return 1; }
  FT_XVFB_DIR=$(mktemp -d /tmp/fieldtidy-xvfb.XXXXXX)
  # -displayfd picks a free display and writes its number once the server accepts clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi 96 -nolisten tcp \
    3>"$FT_XVFB_DIR/display" >"$FT_XVFB_DIR/xvfb.log" 2>&1 &
  FT_XVFB_PID=$!
  until [ -s "$FT_XVFB_DIR/display" ]; do
    if ! kill -0 "$FT_XVFB_PID" 2>/dev/null || [ $((tries += 1)) -gt 100 ]; then
      cat "$FT_XVFB_DIR/xvfb.log" >&2
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(tr -d '[:space:]' < "$FT_XVFB_DIR/display")"
  export DISPLAY
}

ft_xvfb_stop() {
  if [ -n "${FT_XVFB_PID:-}" ]; then
    kill "$FT_XVFB_PID" 2>/dev/null || true
    wait "$FT_XVFB_PID" 2>/dev/null || true
    FT_XVFB_PID=
  fi
  [ -n "${FT_XVFB_DIR:-}" ] && rm -rf "$FT_XVFB_DIR"
  FT_XVFB_DIR=
}

# ft_app_start BIN_DIR [ARGS...] -> FT_APP_PID; the app's output goes to $FT_APP_LOG (default /dev/null).
ft_app_start() {
  local bin=$1; shift
  QT_QPA_PLATFORM=xcb "$bin/fieldtidy" "$@" >"${FT_APP_LOG:-/dev/null}" 2>&1 &
  FT_APP_PID=$!
}

ft_app_stop() {
  if [ -n "${FT_APP_PID:-}" ]; then
    kill "$FT_APP_PID" 2>/dev/null || true
    wait "$FT_APP_PID" 2>/dev/null || true
    FT_APP_PID=
  fi
}

# Prints "ID WIDTHxHEIGHT" for every top-level window named TITLE that is on the screen now.
# Without a window manager the application's windows are the root's own children.
ft_windows_shown() {
  local title=$1 id
  command -v xwininfo >/dev/null || return 0
  xwininfo -root -children 2>/dev/null \
    | sed -n "s/^ *\(0x[0-9a-f]*\) \"$title\": .*  \([0-9]*x[0-9]*\)+-\?[0-9]*+-\?[0-9]*  .*/\1 \2/p" \
    | while read -r id size; do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id $size"; fi
      done
}

# ft_wait_window TITLE SECONDS [NOT_ID] -> prints the ID of a shown window named TITLE other than
# NOT_ID, once one is there; fails after SECONDS. Without xwininfo (package x11-utils) windows
# cannot be told apart: it waits a few seconds and prints "root", the whole screen.
ft_wait_window() {
  local title=$1 seconds=$2 not=${3:-} line deadline
  if ! command -v xwininfo >/dev/null; then
    [ -n "$not" ] && return 1
    sleep 6
    echo root
    return 0
  fi
  deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    line=$(ft_windows_shown "$title" | grep -v "^$not " | head -n 1 || true)
    if [ -n "$line" ]; then
      echo "${line%% *}"
      return 0
    fi
    [ -n "${FT_APP_PID:-}" ] && ! kill -0 "$FT_APP_PID" 2>/dev/null && return 1
    sleep 0.1
  done
  return 1
}

# ft_capture ID FILE: the window's picture (or the whole screen for "root").
ft_capture() {
  local id=$1 file=$2
  mkdir -p "$(dirname "$file")"
  if [ "$id" = root ]; then
    import -window root "$file"
  else
    import -window "$id" "$file"
  fi
}
