#!/usr/bin/env bash
# Serves the browser site (build/web/site) on 127.0.0.1 and prints its address. PORT chooses the port
# (default 8000; 0: any free one). As a static host should: the gzip copy beside a file (FILE.gz) where the
# browser takes gzip, the right types, and Cache-Control: no-cache (the names are not versioned; the
# browser revalidates, the service worker keeps the offline copy).
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web/site
[ -f "$site/index.html" ] || { echo "serve-web: no site in $site: run make web" >&2; exit 1; }
exec python3 - "$site" "${PORT:-8000}" <<'PY'
import functools, http.server, os, re, sys
site, port = sys.argv[1], int(sys.argv[2])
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

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
print(f"Serving the game at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
