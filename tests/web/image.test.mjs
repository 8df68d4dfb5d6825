// The tests' image builder (support/image.mjs) makes exactly tools/make-plugin-image's image, so
// that the fixtures built in JS and the expected bytes follow the same layout as the desktop's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { demoContent, demoImageFromGenerator, generatorBinary, makeImage } from './support/image.mjs';

test('the demo image is the generator\'s, byte for byte', (t) => {
  const binary = generatorBinary();
  if (!binary) {
    t.skip('tools/make-plugin-image not built (build/tools/make-plugin-image/make-plugin-image, or set TALVO_MAKE_PLUGIN_IMAGE)');
    return;
  }
  t.diagnostic(`generator: ${binary}`);
  const ours = makeImage(demoContent);
  const theirs = demoImageFromGenerator(binary);
  assert.equal(ours.length, theirs.length);
  assert.ok(ours.equals(theirs), `first difference at ${ours.findIndex((b, i) => b !== theirs[i])}`);
});
