#!/usr/bin/env python3
"""Measures the score server under load, by hand (never part of the tests).

Starts nothing: point it at a running server whose database it may fill, e.g.

    ./build/bin/scoreserver --db /tmp/load.sqlite --port 8099 &
    python3 tools/scoreserver/load.py --port 8099 --db /tmp/load.sqlite

Measurements:
  submissions  CLIENTS processes send SUBMISSIONS rounds in all (a code, then the board script),
               each on a kept-alive connection; prints request latencies (p50/p99/max) and, with
               --db, how many rounds the database holds (each must be there exactly once).
  burst        CONCURRENT connections opened at once, each sending one request: how many answered.
  hostile      SLOW clients dribbling a request at a byte a second and IDLE connections left open;
               meanwhile normal requests one after another: their latencies.
  slowbody     BODIES connections from the --attackers addresses (loopback only) each sending a whole
               head that announces a body (Content-Length on GET and POST, or chunked), then the body
               at a byte a second; a connection the server closes is opened again, for DURATION
               seconds in all. Meanwhile normal requests from --normal-source: their latencies, and
               how long the slow connections stayed open.
  pipeline     PIPELINED connections from the --attackers addresses each sending REQUESTS board
               requests in one go and never reading; one the server closes is opened again, for
               DURATION seconds. Meanwhile a normal client from --normal-source fetches a board every
               50 ms on one kept-alive connection: its latencies and failures. The board is filled to
               20 entries first. Then the kernel's TCP memory (/proc/net/sockstat; its peak during the
               flood too) and the server's send queues, while the non-readers are still connected and
               after.
  codeflood    FLOODERS connections from the --attackers addresses each pipelining code requests
               (hashexample.php, a fresh name each) for DURATION seconds, reading the answers;
               meanwhile a normal player from --normal-source submits a round every second (a code,
               then the board script). Prints the codes handed out, the answers refused, the
               normal rounds stored, and with --db how much the database (and its log) grew.
  busydb       (with --db) holds the database's write lock from a connection of its own for HOLD
               seconds, as sqlite3 would during a repair; meanwhile one code request (its status and
               time) and a board every 50 ms (latencies).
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


def board_fetch_time(host, port, source=None):
    """Seconds one fresh connection takes to fetch a board, or infinity when it fails."""
    start = time.perf_counter()
    conn = http.client.HTTPConnection(host, port, timeout=10,
                                      source_address=(source, 0) if source else None)
    try:
        conn.request("GET", "/Tarnwick2/Highscores7.txt")
        conn.getresponse().read()
        return time.perf_counter() - start
    except (http.client.HTTPException, OSError):
        return float("inf")
    finally:
        conn.close()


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
        latencies.append(board_fetch_time(host, port))
        time.sleep(0.1)
    stop.set()
    thread.join()
    for s in idle_sockets + slow_sockets:
        s.close()
    print("hostile: %d slow (1 byte/s), %d idle; %d normal requests: p50 %.1f ms, max %.1f ms"
          % (slow, idle, samples, 1000 * statistics.median(latencies), 1000 * max(latencies)))


def slowbody(host, port, count, attackers, normal_source, duration, part="body"):
    sources = [a for a in attackers.split(",") if a]
    for a in sources + [normal_source]:
        if not a.startswith("127."):
            raise SystemExit("slowbody sends from loopback addresses only")
    heads = [
        b"GET /Tarnwick2/Highscores7.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n",
        b"POST /Tarnwick2/hashexample.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n",
        b"GET /Tarnwick2/Highscores7.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
    ]
    open_for = []  # seconds each slow connection stayed open, counted when the server closed it
    still_open = []
    stop = threading.Event()
    lock = threading.Lock()
    started = time.perf_counter()

    def open_one(i):
        s = socket.socket()
        s.bind((sources[i % len(sources)], 0))
        s.settimeout(5)
        try:
            s.connect((host, port))
            if part == "body":
                s.sendall(heads[i % len(heads)])
        except OSError:
            s.close()
            return None
        s.setblocking(False)
        return [s, time.perf_counter(), i, 0]

    def attack():
        conns = {}
        for i in range(count):
            c = open_one(i)
            if c:
                conns[c[0].fileno()] = c
        poller = select.poll()
        for fd in conns:
            poller.register(fd, select.POLLIN)
        last_dribble = time.perf_counter()
        while not stop.is_set() and time.perf_counter() - started < duration:
            for fd, _ in poller.poll(100):
                c = conns.pop(fd, None)
                if c is None:
                    continue
                try:
                    while c[0].recv(65536):
                        pass
                    gone = False
                except BlockingIOError:
                    gone = False
                except OSError:
                    gone = True
                else:
                    gone = True
                if not gone:
                    conns[fd] = c
                    continue
                poller.unregister(fd)
                with lock:
                    open_for.append(time.perf_counter() - c[1])
                c[0].close()
                n = open_one(c[2])  # a slow client comes back at once
                if n:
                    conns[n[0].fileno()] = n
                    poller.register(n[0].fileno(), select.POLLIN)
            if time.perf_counter() - last_dribble >= 1.0:
                last_dribble = time.perf_counter()
                for c in list(conns.values()):
                    try:
                        if part == "body":
                            c[0].send(b"a")
                        else:  # the head itself, a byte a second
                            head = heads[c[2] % len(heads)]
                            c[0].send(head[c[3] % len(head):c[3] % len(head) + 1])
                            c[3] += 1
                    except OSError:
                        pass
        now = time.perf_counter()
        for c in conns.values():
            still_open.append(now - c[1])
            c[0].close()

    thread = threading.Thread(target=attack)
    thread.start()
    latencies = []
    while time.perf_counter() - started < duration - 0.5:
        latencies.append(board_fetch_time(host, port, normal_source))
        time.sleep(0.05)
    stop.set()
    thread.join()
    closed = sorted(open_for)
    print("slow%s: %d slow connections from %s for %.0f s: %d closed by the server (open p50 %.0f ms, p99 %.0f ms,"
          " max %.0f ms), %d open at the end (longest %.1f s)"
          % (part, count, ",".join(sources), duration, len(closed), 1000 * percentile(closed, 50),
             1000 * percentile(closed, 99), 1000 * (closed[-1] if closed else 0), len(still_open),
             max(still_open) if still_open else 0))
    print("  %d normal requests from %s: p50 %.1f ms, p99 %.1f ms, max %.1f ms, over 200 ms: %d"
          % (len(latencies), normal_source, 1000 * statistics.median(latencies), 1000 * percentile(latencies, 99),
             1000 * max(latencies), sum(1 for l in latencies if l > 0.2)))


def tcp_memory_mb():
    """The kernel's TCP buffer memory in MB, from /proc/net/sockstat ("mem" is in pages)."""
    with open("/proc/net/sockstat") as f:
        for line in f:
            if line.startswith("TCP:"):
                fields = line.split()
                return int(fields[fields.index("mem") + 1]) * os.sysconf("SC_PAGE_SIZE") / 1e6
    return float("nan")


def server_side(port):
    """The kernel's sockets on the server's end of connections to `port` (listening excluded), and
    the bytes they still hold to send."""
    count = queued = 0
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    local, remote, tx = fields[1], fields[2], fields[4].split(":")[0]
                    if int(local.split(":")[1], 16) == port and int(remote.split(":")[1], 16) != 0:
                        count += 1
                        queued += int(tx, 16)
        except OSError:
            pass
    return count, queued


class KeptAlive:
    """One kept-alive connection fetching boards, as the game does; a failure is counted, and the
    next fetch opens a fresh connection."""

    def __init__(self, host, port, source=None):
        self.host, self.port, self.source = host, port, source
        self.conn = None
        self.latencies, self.failures = [], 0

    def fetch(self, path="/Tarnwick2/Highscores7.txt"):
        start = time.perf_counter()
        try:
            if self.conn is None:
                self.conn = http.client.HTTPConnection(self.host, self.port, timeout=10,
                                                       source_address=(self.source, 0) if self.source else None)
            self.conn.request("GET", path)
            response = self.conn.getresponse()
            body = response.read()
            if response.status != 200 or not body:
                self.failures += 1
            self.latencies.append(time.perf_counter() - start)
            return response.status, body
        except (http.client.HTTPException, OSError):
            self.failures += 1
            self.latencies.append(time.perf_counter() - start)
            if self.conn:
                self.conn.close()
            self.conn = None
            return 0, b""

    def report(self, what):
        l = self.latencies
        print("  %d normal requests%s: p50 %.1f ms, p99 %.1f ms, max %.1f ms, failed %d"
              % (len(l), what, 1000 * statistics.median(l), 1000 * percentile(l, 99), 1000 * max(l), self.failures))


def pipeline(host, port, count, requests, attackers, normal_source, duration):
    sources = [a for a in attackers.split(",") if a]
    for a in sources + [normal_source]:
        if not a.startswith("127."):
            raise SystemExit("pipeline sends from loopback addresses only")
    burst = b"GET /Tarnwick2/Highscores7.txt HTTP/1.1\r\nHost: x\r\n\r\n" * requests
    before = tcp_memory_mb()
    stop = threading.Event()
    conns = {}
    reopened = [0]
    started = time.perf_counter()

    def open_one(i):
        s = socket.socket()
        s.bind((sources[i % len(sources)], 0))
        s.settimeout(5)
        try:
            s.connect((host, port))
            s.setblocking(False)
            s.send(burst)
        except OSError:
            s.close()
            return None
        return s

    def attack():
        poller = select.poll()
        for i in range(count):
            s = open_one(i)
            if s:
                conns[s.fileno()] = (s, i)
                poller.register(s, select.POLLRDHUP)
        while not stop.is_set():
            for fd, _ in poller.poll(100):
                s, i = conns.pop(fd)
                poller.unregister(fd)
                s.close()
                if stop.is_set():
                    continue
                n = open_one(i)  # comes back at once, and never reads
                reopened[0] += 1
                if n:
                    conns[n.fileno()] = (n, i)
                    poller.register(n, select.POLLRDHUP)

    fill_board(host, port, 7)
    started = time.perf_counter()
    thread = threading.Thread(target=attack)
    thread.start()
    normal = KeptAlive(host, port, normal_source)
    peak = peak_queued = 0.0
    next_sample = 0.0
    while time.perf_counter() - started < duration:
        normal.fetch()
        if time.perf_counter() >= next_sample:  # the /proc tables are long: sampled once a second
            next_sample = time.perf_counter() + 1.0
            peak = max(peak, tcp_memory_mb())
            peak_queued = max(peak_queued, server_side(port)[1])
        time.sleep(0.05)
    during = tcp_memory_mb()
    stop.set()
    thread.join()
    print("pipeline: %d connections from %s, %d board requests each in one go, never read, for %.0f s"
          " (%d opened again after the server closed them)"
          % (count, ",".join(sources), requests, duration, reopened[0]))
    normal.report(" from %s, one every 50 ms on a kept-alive connection" % normal_source)
    time.sleep(8)  # past the request deadline: the server has closed every non-reader by now
    held = tcp_memory_mb()
    left, queued = server_side(port)
    for s, _ in list(conns.values()):
        s.close()
    time.sleep(1)
    print("  kernel TCP memory: %.1f MB before, %.1f MB at the end of the flood (peak %.1f MB), %.1f MB with the"
          " %d non-readers still connected 8 s later, %.1f MB after they closed"
          % (before, during, peak, held, len(conns), tcp_memory_mb()))
    print("  the server's ends during the flood: at most %.1f MB queued to send" % (peak_queued / 1e6))
    print("  the server's ends 8 s later: %d sockets holding %.1f MB unsent (the rest is the non-readers' own"
          " unread data)" % (left, queued / 1e6))


def fill_board(host, port, course):
    """Fills a board to its 20 entries (names F0..F19), so that every answer is a whole board."""
    conn = http.client.HTTPConnection(host, port, timeout=10)
    conn.request("GET", "/Tarnwick2/Highscores%d.txt" % course)
    body = conn.getresponse().read().decode()
    for i in range(20 - body.count("#")):
        name, score = "F%d_%d" % (i, int(time.time())), 70 + i
        conn.request("GET", "/Tarnwick2/hashexample.php?name=%s&score=%d&course=%d" % (name, score, course))
        response = conn.getresponse()
        code = response.read().decode().split()[0] if response.status == 200 else ""
        conn.request("GET", "/Tarnwick2/newhighscore2.php?name=%s&score=%d&course=%d&code=%s&diff=0&version=2.36"
                     % (name, score, course, code))
        conn.getresponse().read()
    conn.close()


def code_flooders(host, port, count, sources, duration, results):
    """The flood of codeflood, in a process of its own (so that the normal player is not kept
    waiting by this one's threads): puts the counts of its answers on `results`."""
    stop = threading.Event()
    answers = {"codes": 0, "refused": 0, "other": 0}
    lock = threading.Lock()

    def flooder(index):
        batch = 20
        serial = 0
        while not stop.is_set():
            try:
                s = socket.create_connection((host, port), timeout=5,
                                             source_address=(sources[index % len(sources)], 0))
            except OSError:
                time.sleep(0.1)
                continue
            reader = s.makefile("rb")
            try:
                while not stop.is_set():
                    requests = b""
                    for _ in range(batch):
                        serial += 1
                        requests += (b"GET /Tarnwick2/hashexample.php?name=X%d_%d&score=70&course=5 HTTP/1.1\r\n"
                                     b"Host: x\r\n\r\n" % (index, serial))
                    s.sendall(requests)
                    for _ in range(batch):
                        status = int(reader.readline().split()[1])
                        length = 0
                        while True:
                            line = reader.readline()
                            if line in (b"\r\n", b""):
                                break
                            if line.lower().startswith(b"content-length:"):
                                length = int(line.split(b":")[1])
                        reader.read(length)
                        with lock:
                            answers["codes" if status == 200 else "refused" if status in (429, 503) else "other"] += 1
            except (OSError, ValueError, IndexError):
                pass
            finally:
                reader.close()
                s.close()

    threads = [threading.Thread(target=flooder, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    time.sleep(duration)
    stop.set()
    for t in threads:
        t.join()
    results.put(answers)


def database_files(db):
    return tuple(os.path.getsize(f) if os.path.exists(f) else 0 for f in (db, db + "-wal"))


def codeflood(host, port, count, attackers, normal_source, duration, db):
    sources = [a for a in attackers.split(",") if a]
    for a in sources + [normal_source]:
        if not a.startswith("127."):
            raise SystemExit("codeflood sends from loopback addresses only")
    size_before = database_files(db) if db else (0, 0)
    results = multiprocessing.Queue()
    flood = multiprocessing.Process(target=code_flooders, args=(host, port, count, sources, duration, results))
    flood.start()
    started = time.perf_counter()
    normal = KeptAlive(host, port, normal_source)
    stored = tried = 0
    while time.perf_counter() - started < duration:
        tried += 1
        name, score = "N%d_%d" % (tried, int(started)), 80
        status, body = normal.fetch("/Tarnwick2/hashexample.php?name=%s&score=%d&course=6" % (name, score))
        if status == 200:
            code = body.decode().split()[0]
            status, _ = normal.fetch("/Tarnwick2/newhighscore2.php?name=%s&score=%d&course=6&code=%s&diff=0"
                                     "&version=2.36" % (name, score, code))
            stored += status == 200
        time.sleep(1.0)
    answers = results.get()
    flood.join()
    print("codeflood: %d connections from %s pipelining code requests for %.0f s: %d codes issued, %d answered"
          " 429/503, %d other" % (count, ",".join(sources), duration, answers["codes"], answers["refused"],
                                  answers["other"]))
    print("  normal player from %s: %d of %d rounds stored" % (normal_source, stored, tried))
    if db:
        after = database_files(db)
        print("  the database file grew %.1f MB, its write-ahead log %.1f MB (the log is reused once checkpointed:"
              " about 4 MB at most)" % ((after[0] - size_before[0]) / 1e6, (after[1] - size_before[1]) / 1e6))


def busydb(host, port, db, hold):
    if not db:
        raise SystemExit("busydb needs --db (the server's database)")
    other = sqlite3.connect(db, isolation_level=None)
    normal = KeptAlive(host, port)
    normal.fetch()
    other.execute("BEGIN IMMEDIATE")
    started = time.perf_counter()
    result = {}

    def player():
        conn = KeptAlive(host, port)
        t = time.perf_counter()
        status, _ = conn.fetch("/Tarnwick2/hashexample.php?name=Busy&score=70&course=7")
        result["code"] = (status, time.perf_counter() - t)

    thread = threading.Thread(target=player)
    thread.start()
    normal.latencies, normal.failures = [], 0
    while time.perf_counter() - started < hold:
        normal.fetch()
        time.sleep(0.05)
    other.execute("COMMIT")
    thread.join()
    other.close()
    print("busydb: the write lock held for %.1f s by another connection; a code request answered %d after %.0f ms"
          % (hold, result["code"][0], 1000 * result["code"][1]))
    normal.report(" for boards meanwhile")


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
    parser.add_argument("--bodies", type=int, default=4096)
    parser.add_argument("--attackers", default="127.0.0.2,127.0.0.3", help="loopback addresses of the slow bodies")
    parser.add_argument("--normal-source", default="127.0.0.4", help="loopback address of the normal requests")
    parser.add_argument("--duration", type=float, default=20.0)
    parser.add_argument("--slow-part", choices=["body", "head"], default="body",
                        help="slowbody: dribble the body after a whole head, or the head itself")
    parser.add_argument("--pipelined", type=int, default=2000, help="pipeline: connections that never read")
    parser.add_argument("--requests", type=int, default=300, help="pipeline: board requests each sends in one go")
    parser.add_argument("--hold", type=float, default=4.0, help="busydb: seconds the write lock is held")
    parser.add_argument("--flooders", type=int, default=1000, help="codeflood: connections asking for codes")
    parser.add_argument("--only",
                        choices=["submissions", "burst", "hostile", "slowbody", "pipeline", "codeflood", "busydb"])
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
    if a.only in (None, "slowbody"):
        slowbody(a.host, a.port, a.bodies, a.attackers, a.normal_source, a.duration, a.slow_part)
    if a.only in (None, "pipeline"):
        pipeline(a.host, a.port, a.pipelined, a.requests, a.attackers, a.normal_source, a.duration)
    if a.only == "codeflood":
        codeflood(a.host, a.port, a.flooders, a.attackers, a.normal_source, a.duration, a.db)
    if a.only in (None, "busydb") and a.db:
        busydb(a.host, a.port, a.db, a.hold)
    print("load average: %.2f %.2f %.2f, %d cores" % (os.getloadavg() + (os.cpu_count(),)))


if __name__ == "__main__":
    main()
