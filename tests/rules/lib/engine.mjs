// One engine process spoken to over the xboard protocol. Result lines are
// printed without a flush of their own, so every exchange ends with a line the
// engine does not know ("ping N"): its reply, an error line or a "pong", is
// flushed and carries everything printed before it. All lines seen between the
// command and that reply belong to the command.
import { spawn } from "node:child_process";

export class EngineError extends Error {}

export class Engine {
  constructor(path, { timeoutMs = 60000, lenient = false } = {}) {
    this.path = path;
    this.timeoutMs = timeoutMs;
    // Lenient mode drops comment and feature lines, for trying the harness
    // with other xboard engines.
    this.lenient = lenient;
    this.lines = [];
    this.waiter = null;
    this.partial = "";
    this.stderr = "";
    this.exited = null;
    this.pingNumber = 0;
    this.child = spawn(path, [], { stdio: ["pipe", "pipe", "pipe"] });
    this.child.stdout.setEncoding("latin1");
    this.child.stdout.on("data", (chunk) => this.onData(chunk));
    this.child.stderr.setEncoding("latin1");
    this.child.stderr.on("data", (chunk) => {
      this.stderr = (this.stderr + chunk).slice(-2000);
    });
    this.child.stdin.on("error", () => {});
    this.child.on("error", (error) => this.onExit(`could not run: ${error.message}`));
    this.child.on("exit", (code, signal) =>
      this.onExit(signal ? `killed by ${signal}` : `exited with status ${code}`),
    );
  }

  onData(chunk) {
    const parts = (this.partial + chunk).split("\n");
    this.partial = parts.pop();
    for (const raw of parts) {
      const line = raw.replace(/\r$/, "");
      if (this.lenient && /^(#|feature |tellics )/.test(line)) continue;
      this.lines.push(line);
    }
    this.wake();
  }

  onExit(reason) {
    if (this.exited) return;
    this.exited = reason;
    if (this.partial) this.lines.push(this.partial);
    this.partial = "";
    this.wake();
  }

  wake() {
    if (this.waiter) {
      const resolve = this.waiter;
      this.waiter = null;
      resolve();
    }
  }

  send(...commands) {
    if (this.exited) throw new EngineError(`engine ${this.exited}`);
    this.child.stdin.write(commands.map((c) => `${c}\n`).join(""));
  }

  async nextLine(deadline) {
    while (this.lines.length === 0) {
      if (this.exited) throw new EngineError(`engine ${this.exited}${this.stderrTail()}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new EngineError(`engine silent for ${this.timeoutMs} ms`);
      let timer;
      await new Promise((resolve) => {
        this.waiter = resolve;
        timer = setTimeout(resolve, left);
      });
      clearTimeout(timer);
      this.waiter = null;
    }
    return this.lines.shift();
  }

  stderrTail() {
    const tail = this.stderr.trim();
    return tail ? ` (stderr: ${tail.slice(-300)})` : "";
  }

  // Sends the commands followed by a ping and returns every line printed
  // before the ping's answer.
  async exchange(...commands) {
    const number = ++this.pingNumber;
    this.send(...commands, `ping ${number}`);
    const deadline = Date.now() + this.timeoutMs;
    const seen = [];
    for (;;) {
      const line = await this.nextLine(deadline);
      if (line === `pong ${number}` || line === "Error (unknown command): ping") return seen;
      seen.push(line);
    }
  }

  close() {
    if (!this.exited) {
      try {
        this.child.stdin.end("quit\n");
      } catch {
        // already gone
      }
      const child = this.child;
      setTimeout(() => {
        if (!this.exited) child.kill("SIGKILL");
      }, 2000).unref();
    }
  }
}
