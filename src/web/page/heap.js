// Texts to and from the WebAssembly module's memory (see WebText.h): UTF-16 both sides, handed
// over whole as a block of the length and then the units. HEAPU16, HEAP32 and _malloc are the
// module's globals (talvo.js), there by the time any of these runs.

export function fromHeap(ptr, length) {
  const units = HEAPU16.subarray(ptr >> 1, (ptr >> 1) + length);
  let text = '';
  for (let i = 0; i < units.length; i += 8192) text += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
  return text;
}

export function toHeap(text) {
  const block = _malloc(4 + text.length * 2);
  HEAP32[block >> 2] = text.length;
  const start = (block + 4) >> 1;
  for (let i = 0; i < text.length; ++i) HEAPU16[start + i] = text.charCodeAt(i);
  return block;
}
