// The mode: write the chosen file in place, or edit a copy and download it; and the banner that
// says which.
import { $ } from './captions.js';

const params = new URLSearchParams(location.search);
const canWriteInPlace = typeof window.showOpenFilePicker === 'function' &&
  typeof window.showSaveFilePicker === 'function' && window.isSecureContext;
// ?mode=download forces the download mode.
export const downloadMode = params.get('mode') === 'download' || !canWriteInPlace;

export function showMode() {
  const top = $('top');
  top.dataset.mode = downloadMode ? 'download' : 'write';
  document.body.dataset.mode = top.dataset.mode;
  $('mode').textContent = downloadMode
    ? '下载模式：此浏览器不能直接改写所选的文件。写入的修改保存在本页面的副本中，请用“下载修改后的插件”保存，再复制到存储卡上。文件只在本机处理，不会上传。'
    : '直接写入模式：写入按钮直接修改所选的插件文件（第一次写入时浏览器会询问是否允许保存修改）。文件只在本机处理，不会上传。';
}
