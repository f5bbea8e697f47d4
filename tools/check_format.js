// The node half of tools/check-format.sh: compiles the beacon's Kaitai Struct description, decodes
// the frames of received-frames logs with it and compares every channel with the CSV that
// vantix-tlm wrote for the same logs.
//
//   node check_format.js every-value-log OUT
//     writes a log whose frames give every field of pages 0-3 every raw value it can hold, plus
//     frames of pages 4-255 and a few frames the description does not cover;
//   node check_format.js compare KSY KAITAI_DIR [--python PYTHON COMPILER_DIR] LOG CSV [LOG CSV..]
//     KAITAI_DIR holds node_modules with the compiler, the runtime and the YAML reader; the
//     compiled parser is written there. With --python the description is also compiled to Python
//     by the compiler in COMPILER_DIR's node_modules, and run by PYTHON with its `kaitaistruct`
//     runtime (check_format_python.py), and every log is compared along that route too. Exit
//     status 1 on any disagreement, 2 on a usage error.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {createRequire} = require('module');

const FrameMarker = 'vantix.sat    ';
const DecodedBytes = 17;  // bytes 0-16 follow the marker; the decoder reads no more
const ChannelCount = 29;
const FirstChannelColumn = 3;  // frame, bus_time, page, then channels 0-28
const MismatchesShown = 10;

// The doc of a channel's value in the description: "<label> (channel N)", the label being the
// channel's CSV heading.
const ChannelDoc = /^(.+) \(channel (\d+)\)$/;

class CheckFailure extends Error {}

// Kaitai's JavaScript code names a field or instance in lowerCamelCase.
function JsName(id) {
  return id.replace(/_([a-z0-9])/g, (match, c) => c.toUpperCase());
}

// The frame text of every line of a log, in order, cut as vantix-tlm cuts it: a line ends at
// CR LF, a lone CR or a lone LF; the frame text runs from the line's first marker to its end.
function FrameLines(bytes) {
  const text = bytes.toString('latin1');
  const frames = [];
  const lineEnd = /\r\n|\r|\n/g;
  let lineNumber = 0;
  for (let start = 0; start < text.length;) {
    lineEnd.lastIndex = start;
    const found = lineEnd.exec(text);
    const end = found ? found.index : text.length;
    ++lineNumber;
    const marker = text.indexOf(FrameMarker, start);
    if (marker >= 0 && marker < end) frames.push({lineNumber, text: text.slice(marker, end)});
    start = found ? lineEnd.lastIndex : text.length;
  }
  return frames;
}

// The bytes that a frame's hex text stands for, or null when the description does not cover the
// frame: fewer than 17 bytes, or a character among them that is not a hex digit. The decoder reads
// such frames anyway (a missing digit counts as none, any other character as 0); the description
// is of bytes, which such a text does not spell out. The whole bytes after the 17th go along.
function FrameBytes(frameText) {
  const digits = /^[0-9A-Fa-f]*/.exec(frameText.slice(FrameMarker.length))[0];
  if (digits.length < 2 * DecodedBytes) return null;
  return Buffer.from(digits.slice(0, digits.length - (digits.length % 2)), 'hex');
}

// Where the description puts each channel: for every case of the switch on the data page, the
// channels whose value is a field or instance of that case's type.
function ChannelsByPage(ksy) {
  const channelsField = (ksy.seq || []).find((field) => field.id === 'channels');
  if (!channelsField || !channelsField.type || !channelsField.type.cases) {
    throw new CheckFailure('the description has no field "channels" switching on the data page');
  }
  const cases = Object.entries(channelsField.type.cases);
  const entriesOfType = new Map();
  const whereDescribed = new Map();
  for (const typeName of new Set(cases.map(([, typeName]) => typeName))) {
    const type = (ksy.types || {})[typeName];
    if (!type) throw new CheckFailure(`the description has no type "${typeName}"`);
    const entries = [];
    const add = (id, doc, calibrated) => {
      const match = ChannelDoc.exec(String(doc || '').trim());
      if (!match) return;
      const channel = Number(match[2]);
      const name = `${typeName}.${id}`;
      if (channel >= ChannelCount)
        throw new CheckFailure(`${name}: there is no channel ${channel}`);
      if (whereDescribed.has(channel)) {
        throw new CheckFailure(
            `channel ${channel} is described twice (${name} and ` +
            `${whereDescribed.get(channel)})`);
      }
      whereDescribed.set(channel, name);
      entries.push(
          {channel, label: match[1], id: name, field: id, property: JsName(id), calibrated});
    };
    for (const field of type.seq || []) add(field.id, field.doc, false);
    for (const [id, instance] of Object.entries(type.instances || {})) {
      add(id, instance.doc, 'value' in instance);
    }
    entriesOfType.set(typeName, entries);
  }
  for (let channel = 0; channel < ChannelCount; ++channel) {
    if (!whereDescribed.has(channel)) throw new CheckFailure(`channel ${channel} is not described`);
  }
  return new Map(cases.map(([caseValue, typeName]) => [caseValue, entriesOfType.get(typeName)]));
}

// The description compiled for `language` by the compiler in `compilerDir`'s node_modules, its
// files written into `outDir`: {fileName: the main file's name, version: the compiler's}. The
// compiler's package exports the compiler itself (0.11) or a class to make one of (0.10).
async function Compile(ksy, ksyPath, language, compilerDir, outDir) {
  const exported = createRequire(path.resolve(compilerDir, 'check.js'))('kaitai-struct-compiler');
  const compiler = typeof exported === 'function' ? new exported() : exported;
  let files;
  try {
    files = await compiler.compile(language, ksy, null, false);
  } catch (error) {
    throw new CheckFailure(
        `${ksyPath}: the Kaitai Struct compiler ${compiler.version} refuses ` +
        `it for ${language}: ${error.message || error}`);
  }
  for (const [name, text] of Object.entries(files)) {
    fs.writeFileSync(path.resolve(outDir, name), text);
  }
  return {fileName: Object.keys(files)[0], version: compiler.version};
}

function ReadDescription(ksyPath, kaitaiDir) {
  const YAML = createRequire(path.resolve(kaitaiDir, 'check.js'))('yaml');
  try {
    return YAML.parse(fs.readFileSync(ksyPath, 'utf8'));
  } catch (error) {
    throw new CheckFailure(`${ksyPath}: not valid YAML: ${error.message}`);
  }
}

// A route decodes the bytes of many frames at once: for each, {error} or {busTime, dataPage,
// ValueOf(entry)}.

async function JavaScriptRoute(ksy, ksyPath, kaitaiDir) {
  const compiled = await Compile(ksy, ksyPath, 'javascript', kaitaiDir, kaitaiDir);
  const requireThere = createRequire(path.resolve(kaitaiDir, 'check.js'));
  const parsers = requireThere(path.resolve(kaitaiDir, compiled.fileName));
  const Parser = parsers[path.basename(compiled.fileName, '.js')];
  const KaitaiStream = requireThere('kaitai-struct/KaitaiStream');
  const DecodeAll = (frames) => frames.map((bytes) => {
    try {
      const decoded = new Parser(new KaitaiStream(new Uint8Array(bytes).buffer));
      return {
        busTime: decoded.busTime,
        dataPage: decoded.dataPage,
        ValueOf: (entry) => decoded.channels[entry.property],
      };
    } catch (error) {
      return {error: error.message};
    }
  });
  return {name: `JavaScript, compiler ${compiled.version}`, DecodeAll};
}

// The parser class that the compiler makes of the description: its id in UpperCamelCase.
function ClassName(ksy) {
  return String(ksy.meta.id).replace(/(?:^|_)([a-z0-9])/g, (match, c) => c.toUpperCase());
}

async function PythonRoute(ksy, ksyPath, python, compilerDir, byPage) {
  const outDir = path.resolve(compilerDir, 'python');
  fs.mkdirSync(outDir, {recursive: true});
  const compiled = await Compile(ksy, ksyPath, 'python', compilerDir, outDir);
  const fields = [...new Set([...byPage.values()].flat().map((entry) => entry.field))];
  const script = path.resolve(__dirname, 'check_format_python.py');
  const route = {name: `Python, compiler ${compiled.version}`};
  route.DecodeAll = (frames) => {
    if (frames.length === 0) return [];
    const run = childProcess.spawnSync(
        python, [script, path.resolve(outDir, compiled.fileName), ClassName(ksy), ...fields], {
          input: frames.map((bytes) => bytes.toString('hex')).join('\n') + '\n',
          encoding: 'utf8',
          maxBuffer: 1 << 30,
        });
    if (run.error || run.status !== 0) {
      throw new CheckFailure(
          `${python} ${script} failed: ${run.error ? run.error.message : run.stderr.trim()}`);
    }
    const [runtime, ...decoded] = run.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
    route.name = `Python, compiler ${compiled.version}, kaitaistruct ${runtime.runtime}`;
    return decoded.map((result) => {
      if (!Array.isArray(result)) return result;
      const [busTime, dataPage, values] = result;
      return {busTime, dataPage, ValueOf: (entry) => values[entry.field]};
    });
  };
  return route;
}

// The CSV's rows as arrays of cells, heading first.
function CsvRows(csvPath) {
  const lines = fs.readFileSync(csvPath, 'latin1').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines.map((line) => line.split(','));
}

function CheckHeading(heading, byPage, csvPath) {
  if (heading.length !== FirstChannelColumn + ChannelCount) {
    throw new CheckFailure(
        `${csvPath}: the heading has ${heading.length} columns, not ` +
        `${FirstChannelColumn + ChannelCount}`);
  }
  for (const entries of byPage.values()) {
    for (const entry of entries) {
      const column = heading[FirstChannelColumn + entry.channel];
      if (entry.label !== column) {
        throw new CheckFailure(
            `${entry.id}: its doc names channel ${entry.channel} ` +
            `"${entry.label}", vantix-tlm calls it "${column}"`);
      }
    }
  }
}

// True when the description's integer and the CSV cell are the same integer.
function SameInteger(value, cell) {
  return Number.isInteger(value) && /^-?[0-9]+$/.test(cell) && String(value) === cell;
}

// True when the description's double and the CSV cell agree to 15 significant digits, the
// precision at which vantix-tlm writes calibrated values.
function SameTo15Digits(value, cell) {
  if (typeof value !== 'number' || !Number.isFinite(value) || cell === '') return false;
  const written = Number(cell);
  return Number.isFinite(written) &&
      Number(value.toPrecision(15)) === Number(written.toPrecision(15));
}

function Describe(value) {
  return value === undefined || value === null ? 'nothing' : value;
}

function CompareLog(logPath, csvPath, byPage, route) {
  const frames = FrameLines(fs.readFileSync(logPath));
  const rows = CsvRows(csvPath);
  CheckHeading(rows[0], byPage, csvPath);
  if (rows.length - 1 !== frames.length) {
    throw new CheckFailure(
        `${logPath}: ${frames.length} frame lines, but vantix-tlm wrote ` +
        `${rows.length - 1} rows to ${csvPath}`);
  }
  // The first few disagreements are kept to show, the others only counted.
  const mismatches = [];
  let mismatchCount = 0;
  const mismatch = (text) => {
    if (++mismatchCount <= MismatchesShown) mismatches.push(text);
  };
  let compared = 0;
  const covered = [];
  frames.forEach((frame, index) => {
    const bytes = FrameBytes(frame.text);
    if (bytes) covered.push({frame, index, bytes});
  });
  const skipped = frames.length - covered.length;
  const results = route.DecodeAll(covered.map(({bytes}) => bytes));
  covered.forEach(({frame, index}, at) => {
    const cells = rows[index + 1];
    const where = `${logPath} line ${frame.lineNumber} (frame ${index + 1})`;
    const differ = (what, value, cell) => mismatch(
        `${where}: ${what}: description ${Describe(value)}, ` +
        `vantix-tlm ${cell === '' ? 'nothing' : cell}`);
    if (cells.length !== FirstChannelColumn + ChannelCount) {
      mismatch(`${where}: the CSV row has ${cells.length} cells`);
      return;
    }
    ++compared;
    const decoded = results[at];
    if (decoded.error !== undefined) {
      mismatch(`${where}: the description cannot read the frame: ${decoded.error}`);
      return;
    }
    if (!SameInteger(decoded.busTime, cells[1])) differ('bus time', decoded.busTime, cells[1]);
    if (!SameInteger(decoded.dataPage, cells[2])) differ('data page', decoded.dataPage, cells[2]);
    // The decoder marks the two status channels of pages other than 0 as not in the page, and the
    // CSV writes that mark, like every channel the page does not carry, as an empty cell: a
    // channel the description does not give for this page must be empty in the CSV.
    const entries = byPage.get(String(decoded.dataPage)) || byPage.get('_') || [];
    const carried = new Set();
    for (const entry of entries) {
      carried.add(entry.channel);
      const value = decoded.ValueOf(entry);
      const cell = cells[FirstChannelColumn + entry.channel];
      const same = entry.calibrated ? SameTo15Digits(value, cell) : SameInteger(value, cell);
      if (!same) differ(`${entry.label} (channel ${entry.channel}, ${entry.id})`, value, cell);
    }
    for (let channel = 0; channel < ChannelCount; ++channel) {
      const cell = cells[FirstChannelColumn + channel];
      if (!carried.has(channel) && cell !== '') {
        differ(`channel ${channel} on page ${decoded.dataPage}`, undefined, cell);
      }
    }
  });
  return {frames: frames.length, compared, skipped, mismatches, mismatchCount};
}

// The description's example frames (`-test-frames`) decoded by `route`, each value reached
// through its `:field` path and compared with the value written beside the frame; every `:field`
// must be shown by some frame. Returns the disagreements.
function CheckTestFrames(ksy, route) {
  const paths = new Map(
      [...String(ksy.doc || '').matchAll(/^:field (\S+): (\S+)$/gm)].map((m) => [m[1], m[2]]));
  const frames = ksy['-test-frames'] || [];
  const decoded = route.DecodeAll(frames.map((frame) => Buffer.from(String(frame.hex), 'hex')));
  const mismatches = [];
  const shown = new Set();
  frames.forEach((frame, i) => {
    const result = decoded[i];
    if (result.error) return mismatches.push(`test frame ${frame.hex}: ${result.error}`);
    for (const [name, expected] of Object.entries(frame.expected || {})) {
      shown.add(name);
      const [top, field] = String(paths.get(name) || '').split('.');
      const value = top === 'bus_time' ? result.busTime
          : top === 'data_page'        ? result.dataPage
          : top === 'channels' && field ? result.ValueOf({field, property: JsName(field)})
                                       : undefined;
      if (!SameTo15Digits(value, String(expected))) {
        mismatches.push(`test frame ${frame.hex}: ${name} (":field ${name}: ` +
                        `${paths.get(name)}") is ${Describe(value)}, not ${expected}`);
      }
    }
  });
  for (const name of paths.keys()) {
    if (!shown.has(name)) mismatches.push(`:field ${name}: no test frame shows its value`);
  }
  if (frames.length === 0) mismatches.push('the description holds no -test-frames');
  return mismatches;
}

async function Compare(args) {
  const [ksyPath, kaitaiDir, ...rest] = args;
  const python = rest[0] === '--python' ? rest.slice(1, 3) : null;
  const logs = python ? rest.slice(3) : rest;
  if (!ksyPath || !kaitaiDir || (python && python.length !== 2) || logs.length === 0 ||
      logs.length % 2 !== 0) {
    return Usage();
  }
  const ksy = ReadDescription(ksyPath, kaitaiDir);
  const byPage = ChannelsByPage(ksy);
  const routes = [await JavaScriptRoute(ksy, ksyPath, kaitaiDir)];
  if (python) routes.push(await PythonRoute(ksy, ksyPath, python[0], python[1], byPage));
  const mismatches = [];
  let mismatchCount = 0;
  for (const route of routes) {
    const testMismatches = CheckTestFrames(ksy, route);
    console.log(`-test-frames (${route.name}): ${testMismatches.length} disagreements`);
    mismatches.push(...testMismatches.map((text) => `${route.name}: ${text}`));
    mismatchCount += testMismatches.length;
    for (let i = 0; i < logs.length; i += 2) {
      const result = CompareLog(logs[i], logs[i + 1], byPage, route);
      console.log(
          `${logs[i]} (${route.name}): ${result.frames} frames, ${result.compared} compared, ` +
          `${result.skipped} skipped as short or not hexadecimal, ` +
          `${result.mismatchCount} disagreements`);
      mismatches.push(...result.mismatches.map((text) => `${route.name}: ${text}`));
      mismatchCount += result.mismatchCount;
    }
  }
  if (mismatchCount === 0) return 0;
  console.error(`The description and vantix-tlm disagree ${mismatchCount} times; the first:`);
  for (const line of mismatches.slice(0, MismatchesShown)) console.error(`  ${line}`);
  return 1;
}

// The bytes of one frame as upper- or lower-case hex.
function Hex(bytes, lowerCase) {
  const hex = Buffer.from(bytes).toString('hex');
  return lowerCase ? hex : hex.toUpperCase();
}

function WriteEveryValueLog(outPath) {
  const lines = ['# Every raw value of every field of pages 0-3, pages 4-255, uncovered frames'];
  const frameLine = (label, hex) => lines.push(`${label} ${FrameMarker}${hex}`);
  const word = (value) => [value & 0xff, (value >> 8) & 0xff];
  // Each field runs through all its values as r does, each in its own order (odd factors are
  // one-to-one modulo 2^16), so a field read from the wrong bytes shows.
  for (let r = 0; r < 0x10000; ++r) {
    for (let page = 0; page < 4; ++page) {
      const busTime = (r * 0x9e3779 + page * 0x51a4b3) % 0x1000000;
      const bytes = [
        busTime & 0xff, (busTime >> 8) & 0xff, busTime >> 16, page, ...word(r),
        ...word((r * 3 + 4660) & 0xffff), (r * 5 + 17) & 0xff, ...word((r * 7 + 999) & 0xffff),
        ...word((r * 11 + 31337) & 0xffff), ...word((r * 13 + 2024) & 0xffff),
        ...word((r * 17 + 7) & 0xffff)
      ];
      if (r % 3 === 0) bytes.push(r & 0xff, 0x5a);  // a CRC after the decoded bytes
      frameLine(`r${r}`, Hex(bytes, r % 2 === 1));
    }
  }
  for (let page = 0; page < 0x100; ++page) {
    const fill = page % 2 === 0 ? 0xff : 0x00;
    frameLine(`page${page}`, Hex([0xff, 0xff, 0xff, page, ...Array(13).fill(fill)], false));
  }
  // Frames the decoder reads but the description does not cover.
  frameLine('only-the-marker', '');
  frameLine('short', '87D61200640058023F4402BC02020234');
  frameLine('not-hex', '87D61200640058023F4402BC0202G23412');
  frameLine('blanks', '87D61200640058023F4402BC02  023412');
  fs.writeFileSync(outPath, lines.join('\r\n') + '\r\n', 'latin1');
  return 0;
}

function Usage() {
  console.error(
      'usage: node check_format.js every-value-log OUT\n' +
      '       node check_format.js compare KSY KAITAI_DIR [--python PYTHON COMPILER_DIR] ' +
      'LOG CSV [LOG CSV ...]');
  return 2;
}

async function Main(argv) {
  const [command, ...args] = argv;
  try {
    if (command === 'every-value-log' && args.length === 1) return WriteEveryValueLog(args[0]);
    if (command === 'compare') return await Compare(args);
    return Usage();
  } catch (error) {
    if (!(error instanceof CheckFailure) && !error.code) throw error;
    console.error(`check_format: ${error.message}`);
    return 1;
  }
}

Main(process.argv.slice(2)).then((status) => {
  process.exitCode = status;
});
