// A private X display for the headful run: Xvfb started here on a free display number and ended
// again by its process id, with xdotool to press keys in Chromium's own prompts, which the page
// cannot reach. Both come from Debian (installed by scripts/install-deps.sh when missing).
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from './image.mjs';

export function installDisplayTools() {
  if (existsSync('/usr/bin/Xvfb') && existsSync('/usr/bin/xdotool')) return;
  execFileSync('bash', [join(repoRoot, 'scripts/install-deps.sh'), '--only', 'xvfb', 'xdotool'], { stdio: 'inherit' });
}

export async function startDisplay() {
  for (let number = 90 + Math.floor(Math.random() * 100); ; ++number) {
    if (existsSync(`/tmp/.X11-unix/X${number}`) || existsSync(`/tmp/.X${number}-lock`)) continue;
    const server = spawn('Xvfb', [`:${number}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    const exited = new Promise((done) => server.once('exit', () => done(true)));
    for (let waited = 0; waited < 5000; waited += 50) {
      if (existsSync(`/tmp/.X11-unix/X${number}`)) {
        return {
          display: `:${number}`,
          stop: async () => { server.kill('SIGTERM'); await exited; },
        };
      }
      if (await Promise.race([exited, new Promise((done) => setTimeout(() => done(false), 50))])) break;
    }
    server.kill('SIGTERM');
  }
}

// Keys pressed on the display, in order, as a user would (xdotool key names).
export function pressKeys(display, keys) {
  execFileSync('xdotool', ['key', '--delay', '250', ...keys], { env: { ...process.env, DISPLAY: display } });
}
