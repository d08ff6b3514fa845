"""A given HTML page served on a free loopback port, from a thread of its own: a site
of another origin than the service's, as any page the point-of-sale browser opens.

    with PaginaLocal("<script>...</script>") as pagina:
        driver.get(pagina.url)
"""
import http.server
import threading


class PaginaLocal:
    def __init__(self, html):
        corpo = html.encode()

        class Pagina(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(corpo)))
                self.end_headers()
                self.wfile.write(corpo)

            def log_message(self, *args):
                pass

        self._servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pagina)
        self.url = f"http://127.0.0.1:{self._servidor.server_address[1]}/"
        self._linha = threading.Thread(target=self._servidor.serve_forever, daemon=True)
        self._linha.start()

    def close(self):
        self._servidor.shutdown()
        self._servidor.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
