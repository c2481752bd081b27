#!/usr/bin/env python3
"""Stand-ins for the recognition and translation services, for the integration tests.

Serves HTTPS on 127.0.0.1 with the certificate it is given, plus a plain HTTP CONNECT
proxy that asks for Basic credentials. Each request's subscription key names the case the
server plays (see OCR_CASES and the translate handler). The ports are written to
DIR/ports as "https proxy" once both listen; every request the proxy lets through is
logged to DIR/proxy.log, every request the server gets to DIR/requests.log as "host path
key". Runs until killed.
"""
import base64
import json
import os
import select
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from socketserver import StreamRequestHandler, ThreadingTCPServer

PAGES_OK = {
    "modelVersion": "2023-02-01-preview",
    "readResult": {
        "stringIndexOffset": 0,
        "content": "...",
        "pages": [{
            "height": 100, "width": 300, "angle": 0, "pageNumber": 1,
            "words": [],
            "lines": [
                {"content": "Hello \"world\" \\ 1/2", "boundingBox": [10, 12, 110, 11, 111, 30, 9, 31]},
                {"content": "\u4f60\u597d\u4e16\u754c", "boundingBox": [20, 40, 90, 40, 90, 60, 20, 60]},
                {"content": "dropped", "boundingBox": [1, 2, 3, 4]},
            ],
        }],
    },
}

BLOCKS_OK = {
    "modelVersion": "2023-10-01",
    "metadata": {"width": 300, "height": 100},
    "readResult": {"blocks": [{"lines": [
        {"text": "Hello \"world\" \\ 1/2",
         "boundingPolygon": [{"x": 10, "y": 12}, {"x": 110, "y": 11}, {"x": 111, "y": 30}, {"x": 9, "y": 31}],
         "words": []},
        {"text": "\u4f60\u597d\u4e16\u754c",
         "boundingPolygon": [{"x": 20, "y": 40}, {"x": 90, "y": 40}, {"x": 90, "y": 60}, {"x": 20, "y": 60}],
         "words": []},
        {"text": "dropped", "boundingPolygon": [{"x": 1, "y": 2}], "words": []},
    ]}]},
}

OCR_CASES = {
    "ok-pages": (200, json.dumps(PAGES_OK)),
    "ok-blocks": (200, json.dumps(BLOCKS_OK)),
    "error-string": (400, json.dumps({"error": {"code": "InvalidImageSize", "message": "Image size is too small."}})),
    "error-number": (401, json.dumps({"error": {"code": 401, "message": "Access denied due to invalid subscription key."}})),
    "error-nomessage": (500, json.dumps({"error": {"code": "InternalServerError"}})),
    "malformed": (200, '{"readResult": {"pages": ['),
    "empty": (200, ""),
    "not-object": (200, "[1, 2, 3]"),
    "html": (502, "<html><body>Bad gateway</body></html>"),
}

HUGE_BYTES = 20 << 20


class ServiceHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json; charset=utf-8"):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        case = self.headers.get("Ocp-Apim-Subscription-Key", "")
        with open(self.server.request_log_path, "a") as log:
            log.write("%s %s %s\n" % (self.headers.get("Host", ""), self.path, case))
        if case.startswith("redirect-"):
            return self.redirect(case, body)
        if case == "hang":
            with open(os.path.join(self.server.directory, "hung.log"), "a") as log:
                log.write(self.path + "\n")
            time.sleep(60)
            return
        if case == "cut":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b'{"readResult": {"pages": [')
            self.wfile.flush()
            self.close_connection = True
            return
        if case == "huge":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(HUGE_BYTES))
            self.end_headers()
            chunk = b" " * (1 << 16)
            try:
                for _ in range(HUGE_BYTES // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        if self.path.startswith("/computervision/imageanalysis:analyze"):
            return self.ocr(case, body)
        if self.path.startswith("/translate?"):
            return self.translate(case, body)
        self.reply(404, json.dumps({"error": {"code": "NotFound", "message": self.path}}))

    def redirect(self, case, body):
        """redirect-CASE: the analyze path answers with a redirect to /moved + that path, on
        this server (same), under another host name of it (other), over plain http (http),
        or again and again (twice); a /moved/ path reads as ok-pages."""
        if self.path.startswith("/moved/") and case != "redirect-twice":
            return self.ocr("ok-pages", body)
        port = self.server.server_address[1]
        target = {
            "redirect-same": "/moved" + self.path,
            "redirect-twice": "/moved" + self.path,
            "redirect-other": "https://localhost:%d/moved%s" % (port, self.path),
            "redirect-http": "http://127.0.0.1:%d/moved%s" % (port, self.path),
        }[case]
        self.send_response(307)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def ocr(self, case, body):
        if self.headers.get("Content-Type") != "application/octet-stream" or body[:2] != b"\xff\xd8":
            return self.reply(400, json.dumps({"error": {"code": "InvalidRequest", "message": "not a JPEG"}}))
        status, text = OCR_CASES.get(case, (401, json.dumps({"error": {"code": 401, "message": "unknown case " + case}})))
        self.reply(status, text)

    def translate(self, case, body):
        if self.headers.get("Ocp-Apim-Subscription-Region") != "testregion":
            return self.reply(401, json.dumps({"error": {"code": 401000, "message": "region"}}))
        if case == "empty":
            return self.reply(200, "")
        if case == "tr-error":
            return self.reply(401, json.dumps({"error": {"code": 401000, "message": "The request is not authorized."}}))
        try:
            texts = json.loads(body.decode("utf-8"))
            text = texts[0]["Text"]
        except (ValueError, KeyError, IndexError, TypeError):
            return self.reply(400, json.dumps({"error": {"code": 400074, "message": "The body of the request is not valid JSON."}}))
        query = self.path.split("?", 1)[1]
        target = dict(p.split("=", 1) for p in query.split("&")).get("to", "")
        if case == "tr-two":
            items = [{"text": "<" + text, "to": target}, {"text": ">", "to": target}]
        else:
            items = [{"text": "[" + target + "]" + text, "to": target}]
        self.reply(200, json.dumps([{"translations": items}], ensure_ascii=False))


class ProxyHandler(StreamRequestHandler):
    def handle(self):
        request = self.rfile.readline().decode("latin-1")
        headers = {}
        while True:
            line = self.rfile.readline().decode("latin-1")
            if line in ("\r\n", "\n", ""):
                break
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        method, target, _ = (request.split() + ["", "", ""])[:3]
        wanted = "Basic " + base64.b64encode(self.server.credentials.encode()).decode()
        if headers.get("proxy-authorization") != wanted:
            self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n")
            return
        with open(self.server.log_path, "a") as log:
            log.write(method + " " + target + "\n")
        if method != "CONNECT":
            self.wfile.write(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        host, _, port = target.rpartition(":")
        upstream = socket.create_connection((host, int(port)))
        self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.wfile.flush()
        sockets = [self.connection, upstream]
        try:
            while True:
                readable, _, _ = select.select(sockets, [], [], 30)
                if not readable:
                    break
                for s in readable:
                    data = s.recv(65536)
                    if not data:
                        return
                    (upstream if s is self.connection else self.connection).sendall(data)
        finally:
            upstream.close()


def main():
    directory, cert, key, credentials = sys.argv[1:5]
    https = ThreadingHTTPServer(("127.0.0.1", 0), ServiceHandler)
    https.daemon_threads = True
    https.directory = directory
    https.request_log_path = os.path.join(directory, "requests.log")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    https.socket = context.wrap_socket(https.socket, server_side=True)

    ThreadingTCPServer.allow_reuse_address = True
    proxy = ThreadingTCPServer(("127.0.0.1", 0), ProxyHandler)
    proxy.daemon_threads = True
    proxy.credentials = credentials
    proxy.log_path = os.path.join(directory, "proxy.log")

    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    ports_tmp = os.path.join(directory, "ports.tmp")
    with open(ports_tmp, "w") as f:
        f.write("%d %d\n" % (https.server_address[1], proxy.server_address[1]))
    os.rename(ports_tmp, os.path.join(directory, "ports"))
    https.serve_forever()


if __name__ == "__main__":
    main()
