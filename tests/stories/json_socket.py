"""A browser's command socket, as both the DevTools protocol and WebDriver BiDi speak it: JSON
messages over a WebSocket, each command with a number its answer carries, events in between. A
reader thread takes every message off the socket, so that events still arrive while a command
waits (an alert can stop the page's script, and with it an evaluation, until it is answered)."""

import json
import threading

import websocket

from process import WAIT_BOUND


class JsonSocket:
    def __init__(self, url, who, on_event):
        """on_event(message) is called on the reader thread for every message that answers no command."""
        self.who = who
        self.on_event = on_event
        self.socket = websocket.create_connection(url, timeout=WAIT_BOUND, suppress_origin=True)
        self.answering = threading.Condition()
        self.answers = {}
        self.next_id = 0
        self.closed = False
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                message = json.loads(self.socket.recv())
            except (websocket.WebSocketException, OSError, ValueError):
                with self.answering:
                    self.closed = True
                    self.answering.notify_all()
                return
            if "id" in message:
                with self.answering:
                    self.answers[message["id"]] = message
                    self.answering.notify_all()
            else:
                self.on_event(message)

    def command(self, method, params, timeout=WAIT_BOUND, **fields):
        """The whole answer to the command, the message given further fields."""
        with self.answering:
            self.next_id += 1
            number = self.next_id
        self.socket.send(json.dumps({"id": number, "method": method, "params": params, **fields}))
        with self.answering:
            if not self.answering.wait_for(lambda: number in self.answers or self.closed, timeout):
                raise AssertionError(f"{self.who} did not answer {method} within {timeout} s")
            if number not in self.answers:
                raise AssertionError(f"{self.who} closed its connection before answering {method}")
            return self.answers.pop(number)

    def close(self):
        self.socket.close()
