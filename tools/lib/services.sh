# What the scripts that start services share: waiting for a condition,
# starting Xvfb, and stopping exactly the processes a folder records.
# Sourced, not run. Each service lives in a private folder of its own; the
# processes started for it are listed in FOLDER/pids, one id a line, in the
# order they were started.

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds (status 0) or SECONDS have gone (status 1).
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# record_pid FOLDER PID: the process is the folder's to stop.
record_pid() {
  echo "$2" >>"$1/pids"
}

# Gone, or ended and waiting only for its parent to collect it.
is_gone() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [[ "${stat:0:1}" == Z ]]
}

# stop_pid PID: TERM, then KILL if it is still there after five seconds;
# returns once it is gone (or after five seconds more).
stop_pid() {
  local pid=$1
  is_gone "$pid" && return 0
  kill -TERM "$pid" 2>/dev/null || true
  wait_for 5 is_gone "$pid" && return 0
  kill -KILL "$pid" 2>/dev/null || true
  wait_for 5 is_gone "$pid"
}

# stop_folder FOLDER: stops what FOLDER/pids lists, the last started first,
# then removes the folder. A folder that is not there is already stopped.
stop_folder() {
  local folder=$1 pid pids=()
  [[ -d "$folder" ]] || return 0
  if [[ -f "$folder/pids" ]]; then
    mapfile -t pids <"$folder/pids"
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
      pid=${pids[i]}
      [[ "$pid" =~ ^[0-9]+$ ]] && stop_pid "$pid"
    done
  fi
  rm -rf -- "$folder"
}

# start_xvfb FOLDER: starts Xvfb on a display number it picks itself, records
# its process id in FOLDER and writes the display's name (":N") to
# FOLDER/display. Fails, with Xvfb's last words, when no display comes within
# thirty seconds.
start_xvfb() {
  local folder=$1 display_fd line display=
  # Xvfb writes the display number it picked to the pipe.
  exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$folder/xvfb.log" &
    echo "pid $!")
  for _ in 1 2; do
    read -r -t 30 -u "$display_fd" line || break
    case "$line" in
    pid\ *) record_pid "$folder" "${line#pid }" ;;
    *) display=":$line" ;;
    esac
  done
  exec {display_fd}<&-
  if [[ -z "$display" ]]; then
    echo "Xvfb did not start; its last words:" >&2
    tail -n 5 "$folder/xvfb.log" >&2 || true
    return 1
  fi
  echo "$display" >"$folder/display"
}
