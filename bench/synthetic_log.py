"""Synthetic result logs: what R15 prints for a run, over and over, ASCII,
CR LF line ends, one multi-core report line in about forty lines."""
import os
import random

MARKER = "Rendering (Multiple CPU)"


def _run(rng):
    cores = rng.choice([4, 6, 8, 12, 16])
    threads = cores * 2
    lines = [
        "CINEBENCH R15.038_RC184115 (64 Bit)",
        "Copyright (c) 2003-2015 MAXON Computer GmbH",
        f"Processor: {rng.choice(['Intel Core i7-8700K', 'AMD Ryzen 7 3700X', 'Intel Core i5-1135G7'])}",
        f"Cores x GHz: {cores} Cores, {threads} Threads @ {rng.uniform(2.4, 4.8):.2f} GHz",
        "OS: Windows 10, 64 Bit, Professional Edition (build 19045)",
        "Info: loading scene cpu.c4d",
        "Info: scene loaded in 412 ms",
    ]
    for bucket in range(rng.randint(26, 30)):
        lines.append(f"Render bucket {bucket + 1:3d} of 96 done by thread {rng.randrange(threads):2d} "
                     f"in {rng.uniform(40, 900):7.2f} ms")
    lines.append(f"{MARKER}:  {rng.gauss(1450, 30):.2f} pts")
    lines.append(f"Rendering (Single CPU):  {rng.gauss(190, 5):.2f} pts")
    lines.append(f"MP Ratio: {rng.uniform(6, 12):.2f} x")
    lines.append("Info: shutting down render threads")
    lines.append("Done.")
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def make(path, size):
    """Writes `size` bytes of runs to `path` (the last run is cut off)."""
    rng = random.Random(15)
    pool = [_run(rng) for _ in range(512)]
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        written = 0
        chunk = []
        while written < size:
            run = pool[rng.randrange(len(pool))]
            run = run[: size - written]
            chunk.append(run)
            written += len(run)
            if len(chunk) == 4096:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))
    os.replace(tmp, path)


def cached(folder, mib):
    """The log of `mib` MiB under `folder`, made once."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"synthetic-{mib}MiB.txt")
    if not os.path.exists(path) or os.path.getsize(path) != mib << 20:
        make(path, mib << 20)
    return path


def cached_runs(folder, count):
    """A log of `count` whole runs, made once: a series as a user has one."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"runs-{count}.txt")
    if not os.path.exists(path):
        rng = random.Random(count)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(b"".join(_run(rng) for _ in range(count)))
        os.replace(tmp, path)
    return path


def cached_lines(folder, count):
    """`count` lines of a run, the last its report line, for what a start costs."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"synthetic-{count}-lines.txt")
    if not os.path.exists(path):
        lines = _run(random.Random(15)).split(b"\n")
        end = next(i for i, line in enumerate(lines) if MARKER.encode() in line) + 1
        with open(path, "wb") as f:
            f.write(b"".join(line + b"\n" for line in lines[end - count:end]))
    return path


def cached_long_line(folder, mib):
    """A log whose middle is one line of `mib` MiB without the marker."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"long-line-{mib}MiB.txt")
    if not os.path.exists(path):
        rng = random.Random(16)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(b"".join(_run(rng) for _ in range(20)))
            f.write(b"Progress: ")
            dots = b"." * MIB_CHUNK
            for _ in range(mib * (1 << 20) // MIB_CHUNK):
                f.write(dots)
            f.write(b"\r\n")
            f.write(b"".join(_run(rng) for _ in range(20)))
        os.replace(tmp, path)
    return path


MIB_CHUNK = 1 << 20


def report_count(path):
    """Lines that hold the marker (the synthetic logs have it once a line at
    most), read a chunk at a time; cached beside the log."""
    memo = path + ".report-count"
    if os.path.exists(memo) and os.path.getmtime(memo) >= os.path.getmtime(path):
        with open(memo) as f:
            return int(f.read())
    marker = MARKER.encode("ascii")
    count = 0
    carry = b""
    with open(path, "rb") as f:
        while chunk := f.read(64 * MIB_CHUNK):
            data = carry + chunk
            count += data.count(marker)
            carry = data[-(len(marker) - 1):]  # too short to hold a whole marker again
    with open(memo, "w") as f:
        f.write(str(count))
    return count


def report_line_bytes(path):
    """Bytes of the lines that hold the marker, line ends included (cached)."""
    memo = path + ".report-bytes"
    if os.path.exists(memo) and os.path.getmtime(memo) >= os.path.getmtime(path):
        with open(memo) as f:
            return int(f.read())
    with open(path, "rb") as f:
        data = f.read()
    marker = MARKER.encode("ascii")
    total = 0
    at = data.find(marker)
    while at >= 0:
        begin = max(data.rfind(b"\n", 0, at), data.rfind(b"\r", 0, at)) + 1
        ends = [e for e in (data.find(b"\n", at), data.find(b"\r", at)) if e >= 0]
        end = min(ends) if ends else len(data)
        end += 2 if data[end:end + 2] == b"\r\n" else 1
        total += min(end, len(data)) - begin
        at = data.find(marker, end)
    with open(memo, "w") as f:
        f.write(str(total))
    return total


def cached_scores(folder, nums):
    """A log of `nums` report lines and nothing else, for the page."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"scores-{nums}.txt")
    if not os.path.exists(path):
        rng = random.Random(nums)
        tmp = path + ".tmp"
        with open(tmp, "w", newline="") as f:
            for _ in range(nums):
                f.write(f"{MARKER}:  {rng.gauss(1450, 30):.2f} pts\r\n")
        os.replace(tmp, path)
    return path
