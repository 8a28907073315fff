#!/usr/bin/env bash
# Serves the browser site (build/web/site) on 127.0.0.1 and prints its address. PORT chooses the port
# (default 8000; 0: any free one), HOST the address to listen on (default 127.0.0.1; 0.0.0.0: every one, so
# that a phone on the same network can open the game: the address to open there is printed too). A port that
# is taken is said in one line, with a free one to try. As a static host should: the gzip copy beside a file (FILE.gz) where the
# browser takes gzip, the right types, and Cache-Control: no-cache (the names are not versioned; the
# browser revalidates, the service worker keeps the offline copy).
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web/site
[ -f "$site/index.html" ] || { echo "serve-web: no site in $site: run make web" >&2; exit 1; }
exec python3 - "$site" "${PORT:-8000}" "${HOST:-127.0.0.1}" <<'PY'
import errno, functools, http.server, os, re, socket, sys
site, port, host = sys.argv[1], int(sys.argv[2]), sys.argv[3]
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".html": "text/html; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        takes_gzip = re.search(r"\bgzip\b", self.headers.get("Accept-Encoding", ""))
        if not takes_gzip or not os.path.isfile(path) or not os.path.isfile(gz):
            return super().send_head()
        f = open(gz, "rb")
        st = os.fstat(f.fileno())
        if self.headers.get("If-Modified-Since") == self.date_time_string(int(st.st_mtime)):
            f.close()
            self.send_response(304)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        return f

def free_port(after):
    for p in range(after + 1, after + 100):
        with socket.socket() as s:
            try:
                s.bind((host, p))
                return p
            except OSError:
                pass
    return 0

def this_machine():
    # The address the machine is reached at on its network (no packet is sent).
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None

try:
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=site))
except OSError as e:
    if e.errno == errno.EADDRINUSE:
        print(f"serve-web: port {port} is taken (another server?); try make serve PORT={free_port(port)}",
              file=sys.stderr)
    elif e.errno == errno.EADDRNOTAVAIL or isinstance(e, socket.gaierror):
        print(f"serve-web: {host} is no address of this machine (HOST=127.0.0.1 or HOST=0.0.0.0)",
              file=sys.stderr)
    else:
        print(f"serve-web: cannot listen on {host}:{port}: {e.strerror or e}", file=sys.stderr)
    sys.exit(1)
bound = server.server_address[1]
shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
print(f"Serving the game at http://{shown}:{bound}/ (Ctrl+C stops)", flush=True)
if host in ("0.0.0.0", ""):
    there = this_machine()
    if there:
        print(f"On a phone on the same network: http://{there}:{bound}/ (without the offline copy: the "
              "service worker needs HTTPS or 127.0.0.1)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
