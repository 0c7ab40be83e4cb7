// Answers the colour tests with the published Material Color Utilities, the reference the
// client's colour code must equal. Usage: node mcu_oracle.mjs <package folder> < request.json
//
// Request: {sets: [{seeds, contrasts}, ...], variants, roles, hct: [[hue, chroma, tone], ...]}.
// Answer: {sets: per set, the role colours of each scheme (in the request's role order, eight
// hexadecimal digits each) per seed, variant, light then dark, contrast (in that nesting);
// seedHct: [hue, chroma, tone] per seed of the first set; solved: the ARGB of each hct triple}.
// The seeds are shared out among worker threads; the answer keeps their order.
import {readFileSync} from 'node:fs';
import {availableParallelism} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {Worker, isMainThread, parentPort, workerData} from 'node:worker_threads';

const packageDir = isMainThread ? process.argv[2] : workerData.packageDir;
const mcu = await import(pathToFileURL(join(packageDir, 'index.js')).href);

const schemeClasses = {
  tonalSpot: mcu.SchemeTonalSpot,
  fidelity: mcu.SchemeFidelity,
  monochrome: mcu.SchemeMonochrome,
  neutral: mcu.SchemeNeutral,
  vibrant: mcu.SchemeVibrant,
  expressive: mcu.SchemeExpressive,
  content: mcu.SchemeContent,
  rainbow: mcu.SchemeRainbow,
  fruitSalad: mcu.SchemeFruitSalad,
};
// The client names one role as the toolkit does.
const getterNames = {onInverseSurface: 'inverseOnSurface'};

// Eight hexadecimal digits: a scheme is one text, which the test reads faster than numbers.
const hex = (argb) => (argb >>> 0).toString(16).padStart(8, '0');

function schemesOf(request, seeds, contrasts) {
  const classes = request.variants.map((name) => {
    if (!schemeClasses[name]) throw new Error(`unknown variant ${name}`);
    return schemeClasses[name];
  });
  const getters = request.roles.map((name) => getterNames[name] ?? name);
  const probe = new mcu.SchemeTonalSpot(mcu.Hct.fromInt(0xff4285f4), false, 0);
  for (const getter of getters) {
    if (typeof probe[getter] !== 'number') throw new Error(`unknown role ${getter}`);
  }
  const schemes = [];
  for (const seed of seeds) {
    const source = mcu.Hct.fromInt(seed);
    for (const SchemeClass of classes) {
      // A variant's palettes depend on the source colour only (each scheme class passes its
      // brightness and contrast straight through), so one instance lends its palettes to the
      // others: building palettes is most of the library's time.
      const base = new SchemeClass(source, false, contrasts[0]);
      for (const isDark of [false, true]) {
        for (const contrastLevel of contrasts) {
          const scheme = new mcu.DynamicScheme({
            sourceColorArgb: base.sourceColorArgb,
            variant: base.variant,
            contrastLevel,
            isDark,
            primaryPalette: base.primaryPalette,
            secondaryPalette: base.secondaryPalette,
            tertiaryPalette: base.tertiaryPalette,
            neutralPalette: base.neutralPalette,
            neutralVariantPalette: base.neutralVariantPalette,
          });
          schemes.push(getters.map((getter) => hex(scheme[getter])).join(''));
        }
      }
    }
  }
  return schemes;
}

if (!isMainThread) {
  parentPort.postMessage(schemesOf(workerData.request, workerData.seeds, workerData.contrasts));
} else {
  const request = JSON.parse(readFileSync(0, 'utf8'));
  const workers = Math.max(1, Math.min(availableParallelism(), 4));
  const runSet = async ({seeds, contrasts}) => {
    const chunk = Math.ceil(seeds.length / workers);
    const parts = await Promise.all(Array.from({length: workers}, (_, i) => new Promise(
        (resolve, reject) => {
          const worker = new Worker(new URL(import.meta.url), {
            workerData: {
              packageDir,
              request,
              seeds: seeds.slice(i * chunk, (i + 1) * chunk),
              contrasts,
            },
          });
          worker.once('message', resolve);
          worker.once('error', reject);
        })));
    return parts.flat();
  };
  const sets = [];
  for (const set of request.sets) sets.push(await runSet(set));
  const seedHct = request.sets[0].seeds.map((seed) => {
    const hct = mcu.Hct.fromInt(seed);
    return [hct.hue, hct.chroma, hct.tone];
  });
  const solved = request.hct.map(([h, c, t]) => mcu.Hct.from(h, c, t).toInt() >>> 0);
  process.stdout.write(JSON.stringify({sets, seedHct, solved}));
}
