#!/usr/bin/python3
"""A one-route HTTP/2 server over TLS on 127.0.0.1 for tests.

Usage: h2_server.py CERT KEY BODY_FILE MODE
MODE: "whole" sends the body and ends the stream; "reset" sends half of it
and resets the stream with NO_ERROR. "length" in MODE adds a content-length.
Prints the port, then serves until killed.
"""

import socket
import ssl
import sys
import threading

import h2.config
import h2.connection
import h2.errors
import h2.events


def serve(conn, body, mode):
    h2conn = h2.connection.H2Connection(config=h2.config.H2Configuration(client_side=False))
    h2conn.initiate_connection()
    conn.sendall(h2conn.data_to_send())
    while True:
        data = conn.recv(65535)
        if not data:
            return
        for event in h2conn.receive_data(data):
            if isinstance(event, h2.events.RequestReceived):
                sid = event.stream_id
                headers = [(":status", "200")]
                if "length" in mode:
                    headers.append(("content-length", str(len(body))))
                h2conn.send_headers(sid, headers)
                part = body if "whole" in mode else body[: len(body) // 2]
                at = 0
                while at < len(part):
                    size = min(16384, h2conn.local_flow_control_window(sid), len(part) - at)
                    if size == 0:
                        conn.sendall(h2conn.data_to_send())
                        for e in h2conn.receive_data(conn.recv(65535)):
                            pass
                        continue
                    h2conn.send_data(sid, part[at : at + size])
                    at += size
                    conn.sendall(h2conn.data_to_send())
                if "whole" in mode:
                    h2conn.end_stream(sid)
                else:
                    h2conn.reset_stream(sid, h2.errors.ErrorCodes.NO_ERROR)
            conn.sendall(h2conn.data_to_send())


def main():
    cert, key, body_file, mode = sys.argv[1:5]
    with open(body_file, "rb") as f:
        body = f.read()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["h2"])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError):
            raw.close()
            continue
        threading.Thread(target=lambda c=conn: _guarded(c, body, mode), daemon=True).start()


def _guarded(conn, body, mode):
    try:
        serve(conn, body, mode)
    except Exception:
        pass
    finally:
        conn.close()


if __name__ == "__main__":
    main()
