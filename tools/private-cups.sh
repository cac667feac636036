#!/usr/bin/env bash
# A print service of its own for tests and benchmarks: a CUPS daemon whose files all lie in
# DIR, listening only on DIR/cups.sock, with one queue "fileq" (the default) that keeps each
# job as the file DIR/out/job-N, and the options the job came with as DIR/out/job-N.options.
# The queue's description offers A4, A3, A5 and Letter with no unprintable margins, and the
# paper sources Auto (the default), Upper, Lower, Manual and Tray3; documents reach it as
# they were sent. Point clients at it with CUPS_SERVER=DIR/cups.sock.
#   private-cups.sh start DIR   start it (fails with a reason when it cannot run here)
#   private-cups.sh stop DIR    stop the daemon started in DIR
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: private-cups.sh start|stop DIR" >&2; exit 2; }

stop() {
  [ -f "$dir/cupsd.pid" ] || return 0
  local pid
  pid=$(cat "$dir/cupsd.pid")
  rm -f "$dir/cupsd.pid"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

if [ "$cmd" = stop ]; then
  stop
  exit 0
fi
[ "$cmd" = start ] || { echo "private-cups.sh: unknown command $cmd" >&2; exit 2; }

command -v cupsd >/dev/null && command -v lpadmin >/dev/null ||
  { echo "private-cups.sh: cupsd and lpadmin are not installed (cups-daemon, cups-client)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "private-cups.sh: the daemon runs its jobs as lp, which needs root" >&2; exit 1; }

dir=$(realpath -m "$dir")
mkdir -p "$dir"/{spool,cache,state,tmp,log,out,bin/backend}
# The types name PDF; the conversions come with the filters, which a raw queue does without.
cp /usr/share/cups/mime/*.types "$dir"/
for convs in /usr/share/cups/mime/*.convs; do [ -e "$convs" ] && cp "$convs" "$dir"/; done
# The system's filters and helpers, beside a backend of our own.
for part in filter daemon cgi-bin notifier; do ln -sfn "/usr/lib/cups/$part" "$dir/bin/$part"; done
cat >"$dir/bin/backend/keep" <<'BACKEND'
#!/bin/sh
# Keeps each job as a file in the folder its device names (keep:/FOLDER).
[ $# -eq 0 ] && { echo 'file keep "Unknown" "Keep jobs as files"'; exit 0; }
out="${DEVICE_URI#keep:}/job-$1"
printf '%s\n' "$5" >"$out.options"
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi && mv "$out.part" "$out"
BACKEND
cat >"$dir/keep.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KEEP.PPD"
*Manufacturer: "Velquin"
*Product: "(Keep)"
*ModelName: "Velquin keep"
*ShortNickName: "Velquin keep"
*NickName: "Velquin keep, jobs kept as files"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A3/A3: "0 0 842 1191"
*ImageableArea A5/A5: "0 0 420 595"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A3/A3: "842 1191"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Auto
*InputSlot Auto/Automatic: ""
*InputSlot Upper/Upper Tray: ""
*InputSlot Lower/Lower Tray: ""
*InputSlot Manual/Manual Feed: ""
*InputSlot Tray3/Tray 3: ""
*CloseUI: *InputSlot
PPD
chmod 755 "$dir" "$dir/bin" "$dir/bin/backend" "$dir/bin/backend/keep"
chown -R lp:lp "$dir"/{spool,cache,state,tmp,log,out}
# Jobs run as lp, which must reach the folders (every folder above DIR needs search rights).
if command -v setpriv >/dev/null &&
   ! setpriv --reuid=lp --regid=lp --clear-groups test -w "$dir/out" 2>/dev/null; then
  echo "private-cups.sh: user lp cannot reach $dir/out; choose a folder that every user can enter" >&2
  exit 1
fi

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
User lp
Group lp
CONF

stop
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/stdout" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER=$dir/cups.sock
for _ in $(seq 100); do
  if lpstat -r >/dev/null 2>&1; then
    lpadmin -p fileq -E -v "keep:$dir/out" -P "$dir/keep.ppd" 2>/dev/null && lpadmin -d fileq && exit 0
    break
  fi
  kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
  sleep 0.1
done
echo "private-cups.sh: the daemon did not start: $(tail -n 3 "$dir/log/error_log" "$dir/log/stdout" 2>/dev/null | tr '\n' ' ')" >&2
stop
exit 1
