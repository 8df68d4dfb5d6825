// The mode: write the chosen file in place, or edit a copy and download it; and the banner that
// says which.
import { $ } from './captions.js';

const params = new URLSearchParams(location.search);
// Why the page edits a copy: asked for in the address (?mode=download), an address the browser
// does not trust with files (plain http, other than this computer's), or a browser without the
// API.
const copyReason = params.get('mode') === 'download' ? 'asked'
  : !window.isSecureContext ? 'insecure'
  : typeof window.showOpenFilePicker !== 'function' || typeof window.showSaveFilePicker !== 'function' ? 'api'
  : null;
export const downloadMode = copyReason !== null;

export function showMode() {
  const top = $('top');
  top.dataset.mode = downloadMode ? 'download' : 'write';
  document.body.dataset.mode = top.dataset.mode;
  top.dataset.reason = copyReason || '';
  const copyNote = '写入的修改保存在本页面的插件副本中，请用“下载修改后的插件”保存，再用它替换存储卡上的插件。文件只在本机处理，不会上传。';
  $('mode').textContent = {
    asked: '下载模式（地址中指定了 mode=download）：' + copyNote,
    insecure: '下载模式：此页面的地址（' + location.origin + '）不是安全地址，浏览器只允许 https 地址和本机地址' +
      '（localhost、127.0.0.1）上的网页直接改写文件。要直接写入，请用 https 地址或本机地址打开此页面，' +
      '或打开独立文件 TalvoConfigTool.html。' + copyNote,
    api: '下载模式：此浏览器没有直接改写文件的功能（File System Access API，Chrome、Edge 等浏览器有）。' + copyNote,
  }[copyReason] ?? '直接写入模式：写入按钮直接修改所选的插件文件（第一次写入时浏览器会询问是否允许保存修改）。文件只在本机处理，不会上传。';
}
