#!/usr/bin/python3
"""A real SMTP server for the mailer tests, storing every message it accepts.

Usage: smtp_sink.py PORT FOLDER

Listens on 127.0.0.1:PORT and stores every message it accepts as FOLDER/mail-N.eml:
the envelope ("MAIL FROM:...", "RCPT TO:..." lines), an empty line, then the message data
as received after the server undid the dot-stuffing. Runs until terminated.
"""
import os
import signal
import sys
import threading

from aiosmtpd.controller import Controller


class SaveHandler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "mail-%d" % self.count)
        with open(path + ".part", "wb") as out:
            out.write(b"MAIL FROM:" + envelope.mail_from.encode() + b"\n")
            for recipient in envelope.rcpt_tos:
                out.write(b"RCPT TO:" + recipient.encode() + b"\n")
            out.write(b"\n")
            out.write(envelope.original_content)
        os.rename(path + ".part", path + ".eml")
        return "250 Message accepted for delivery"


def main():
    port = int(sys.argv[1])
    folder = sys.argv[2]
    controller = Controller(SaveHandler(folder), hostname="127.0.0.1", port=port)
    controller.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    print("ready", flush=True)
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
