#!/usr/bin/env python3
"""Measures the score server under load, by hand (never part of the tests).

Starts nothing: point it at a running server whose database it may fill, e.g.

    ./build/bin/scoreserver --db /tmp/load.sqlite --port 8099 &
    python3 tools/scoreserver/load.py --port 8099 --db /tmp/load.sqlite

Three measurements:
  submissions  CLIENTS processes send SUBMISSIONS rounds in all (a code, then the board script),
               each on a kept-alive connection; prints request latencies (p50/p99/max) and, with
               --db, how many rounds the database holds (each must be there exactly once).
  burst        CONCURRENT connections opened at once, each sending one request: how many answered.
  hostile      SLOW clients dribbling a request at a byte a second and IDLE connections left open;
               meanwhile normal requests one after another: their latencies.
"""
import argparse
import http.client
import multiprocessing
import os
import select
import socket
import sqlite3
import statistics
import threading
import time


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))
    return values[k]


def submit_worker(args):
    host, port, index, count = args
    latencies = []
    failures = 0
    conn = http.client.HTTPConnection(host, port, timeout=10)

    def get(path):
        nonlocal conn
        start = time.perf_counter()
        for attempt in range(2):
            try:
                conn.request("GET", path)
                response = conn.getresponse()
                body = response.read()
                latencies.append(time.perf_counter() - start)
                return response.status, body
            except (http.client.HTTPException, OSError):
                conn.close()
                conn = http.client.HTTPConnection(host, port, timeout=10)
        latencies.append(time.perf_counter() - start)
        return 0, b""

    for i in range(count):
        name = "L%d_%d" % (index, i)
        score = 60 + (i % 40)
        status, body = get("/Tarnwick2/hashexample.php?name=%s&score=%d&course=7" % (name, score))
        if status != 200:
            failures += 1
            continue
        code = body.decode().split()[0]
        status, _ = get("/Tarnwick2/newhighscore2.php?name=%s&score=%d&course=7&code=%s&diff=0&version=2.360000"
                        % (name, score, code))
        if status != 200:
            failures += 1
    conn.close()
    return latencies, failures


def submissions(host, port, clients, total, db):
    per = total // clients
    started = time.perf_counter()
    with multiprocessing.Pool(clients) as pool:
        results = pool.map(submit_worker, [(host, port, c, per) for c in range(clients)])
    took = time.perf_counter() - started
    latencies = [l for r in results for l in r[0]]
    failures = sum(r[1] for r in results)
    print("submissions: %d clients, %d rounds, %d requests in %.1f s (%.0f req/s)"
          % (clients, per * clients, len(latencies), took, len(latencies) / took))
    print("  latency p50 %.1f ms, p99 %.1f ms, max %.1f ms; failed rounds %d"
          % (1000 * statistics.median(latencies), 1000 * percentile(latencies, 99), 1000 * max(latencies), failures))
    if db:
        with sqlite3.connect(db) as c:
            stored = c.execute("SELECT COUNT(*) FROM rounds WHERE name LIKE 'L%'").fetchone()[0]
            distinct = c.execute("SELECT COUNT(DISTINCT name) FROM rounds WHERE name LIKE 'L%'").fetchone()[0]
        print("  database: %d rounds of this run, %d distinct (expected %d each)" % (stored, distinct, per * clients))


def connect(host, port):
    s = socket.create_connection((host, port), timeout=10)
    return s


def burst(host, port, concurrent):
    sockets = []
    for _ in range(concurrent):
        sockets.append(connect(host, port))
    request = b"GET /Tarnwick2/Highscores7.txt HTTP/1.0\r\n\r\n"
    for s in sockets:
        s.sendall(request)
    answered = 0
    for s in sockets:
        data = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        except OSError:
            pass
        if data.startswith(b"HTTP/1.") and b" 200 " in data.split(b"\r\n")[0]:
            answered += 1
        s.close()
    print("burst: %d concurrent requests, %d answered" % (concurrent, answered))


def hostile(host, port, slow, idle, samples):
    idle_sockets = [connect(host, port) for _ in range(idle)]
    stop = threading.Event()
    slow_sockets = [connect(host, port) for _ in range(slow)]

    def dribble():
        text = b"GET /Tarnwick2/Highscores7.txt HTTP/1.1\r\nHost: x\r\n\r\n"
        i = 0
        while not stop.is_set():
            for s in list(slow_sockets):
                try:
                    s.send(text[i % len(text):i % len(text) + 1])
                except OSError:
                    slow_sockets.remove(s)
                    s.close()
                    slow_sockets.append(connect(host, port))  # a slow client comes back at once
            # Idle connections the server closed are opened again: a thousand stay open throughout.
            poller = select.poll()
            by_fd = {s.fileno(): s for s in idle_sockets}
            for fd in by_fd:
                poller.register(fd, select.POLLIN)
            for fd, _ in poller.poll(0):
                s = by_fd[fd]
                try:
                    gone = not s.recv(1, socket.MSG_PEEK)
                except OSError:
                    gone = True
                if gone:
                    idle_sockets.remove(s)
                    s.close()
                    idle_sockets.append(connect(host, port))
            i += 1
            stop.wait(1.0)

    thread = threading.Thread(target=dribble)
    thread.start()
    time.sleep(2.0)
    latencies = []
    for _ in range(samples):
        start = time.perf_counter()
        conn = http.client.HTTPConnection(host, port, timeout=10)
        try:
            conn.request("GET", "/Tarnwick2/Highscores7.txt")
            conn.getresponse().read()
            latencies.append(time.perf_counter() - start)
        except (http.client.HTTPException, OSError):
            latencies.append(float("inf"))
        conn.close()
        time.sleep(0.1)
    stop.set()
    thread.join()
    for s in idle_sockets + slow_sockets:
        s.close()
    print("hostile: %d slow (1 byte/s), %d idle; %d normal requests: p50 %.1f ms, max %.1f ms"
          % (slow, idle, samples, 1000 * statistics.median(latencies), 1000 * max(latencies)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--db", help="the server's database, to count what it stored")
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--submissions", type=int, default=20000)
    parser.add_argument("--concurrent", type=int, default=500)
    parser.add_argument("--slow", type=int, default=100)
    parser.add_argument("--idle", type=int, default=1000)
    parser.add_argument("--samples", type=int, default=50)
    parser.add_argument("--only", choices=["submissions", "burst", "hostile"])
    a = parser.parse_args()
    try:
        import resource
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    except (ImportError, ValueError, OSError):
        pass
    if a.only in (None, "submissions"):
        submissions(a.host, a.port, a.clients, a.submissions, a.db)
    if a.only in (None, "burst"):
        burst(a.host, a.port, a.concurrent)
    if a.only in (None, "hostile"):
        hostile(a.host, a.port, a.slow, a.idle, a.samples)
    print("load average: %.2f %.2f %.2f, %d cores" % (os.getloadavg() + (os.cpu_count(),)))


if __name__ == "__main__":
    main()
