// Keystrokes in the real window on the large shop: the release `tolvane`
// binary, started by WebKitWebDriver on a copy of the shop, with real X keys
// (xdotool) typed into the Clients and Pets screens' searches (emptied by keys
// for every word), the search palette (Ctrl+K) and the booking panel's pet search (each
// opened afresh for every word), and that search again in a panel opened at
// once on arriving at Schedule from another screen, its keys typed while the
// day view loads and draws its cards (with the time from arriving to every
// card drawn, and how many keys were shown before it);
// TOLVANE_WINDOW_BOXES=clients,booking times only the boxes named (clients,
// pets, palette, booking, arrival). For each key, inside the page:
// from the key event's own time stamp (keydown) to the next animation frame
// after its input event, and to the frame after that one, which starts only
// once the frame drawing the key is done ("shown"). Typed at a person's pace
// (one xdotool call a key, TOLVANE_KEY_DELAY_MS apart) the key is also timed
// from the start of its xdotool call, on the wall clock, which takes in the
// X server, GTK and WebKit's hand-over to the page. Typed at speed (one call
// for the word, TOLVANE_FAST_KEY_DELAY_MS apart), in-page figures only. Then
// the last key to the first frame after the painted list of the whole word
// (the rows equal to the repository's answer, asked through the window's own
// bridge). Finally, with the box still open and holding the caret, the
// animation frames the page is given over a few idle seconds.
// With TOLVANE_BACKUP_BESIDE=1 the window first makes one backup of the shop
// alone and says how long it took, then makes one backup after another, as
// "Create Backup Now" does, while every key is typed, and says how long each
// took; pinned to two cores (taskset -c 0,1 before the command), that is the
// desk of a two-core PC while the shop's backup runs.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//     tests/app/in_virtual_display.sh node bench/window_keystrokes.mjs build/default/src/app/tolvane
import { copyFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { callRepository, runWindowStory } from '../tests/app/window_story.mjs';
import { waitFor } from '../tests/app/webdriver_client.mjs';
import { press, typeText } from '../tests/app/x_keys.mjs';
import { largeShopPath, loadAverage as load, median, ms, p90, timingRuns } from './browserBench.mjs';
import { bookingPetSearch, clientSearch, paletteSearch, petSearch } from './searchBoxes.mjs';
import { afterTwoFrames, closeDialog, focusIn, inPage, pressControl, untilPage } from './windowPage.mjs';

const tolvane = process.argv[2];
if (!tolvane) {
  console.error('Name the tolvane executable: node bench/window_keystrokes.mjs <path of tolvane>');
  process.exit(1);
}
const shop = largeShopPath();
const runs = timingRuns(5);
const paceMs = Number(process.env.TOLVANE_KEY_DELAY_MS ?? 120);
const fastMs = Number(process.env.TOLVANE_FAST_KEY_DELAY_MS ?? 30);
const idleMs = 3_000;
// Words whose last letter changes the list on the large shop (see listsItsOwnRows); TOLVANE_WINDOW_WORDS types others.
const chosenWords = process.env.TOLVANE_WINDOW_WORDS?.split(',');
const backupBeside = process.env.TOLVANE_BACKUP_BESIDE === '1';

// Makes backups through the window's bridge, one after the other until told
// to stop, noting how long each took in window.__backups.
function backUpInTurn(once) {
  const backups = { times: [], stop: once, running: true };
  window.__backups = backups;
  const next = () => {
    const started = performance.now();
    window.__TOLVANE_BRIDGE__.invoke('create_backup', { kind: 'manual' }).then(
      () => {
        backups.times.push(performance.now() - started);
        if (backups.stop) backups.running = false;
        else next();
      },
      (sentence) => {
        backups.failed = String(sentence);
        backups.running = false;
      },
    );
  };
  next();
}

/** Waits for the backup under way to end, none started after it; answers every backup's time. */
async function backupsMade(session) {
  await inPage(session, () => {
    window.__backups.stop = true;
  });
  const backups = await waitFor('the backup under way to end', () => inPage(session, () => (window.__backups.running ? null : window.__backups)), 600_000);
  if (backups.failed) throw new Error(`a backup failed: ${backups.failed}`);
  return backups.times;
}
const seconds = (times) => times.map((time) => `${(time / 1000).toFixed(1)} s`).join(', ');

// For each key, its keydown's time stamp to the next two animation frames after
// its input event, and the second frame's wall-clock time; the input count and
// the last key's time stamp, for the painted list.
function instrument() {
  if (window.__keys) return;
  window.__keys = [];
  window.__inputs = 0;
  let pressed;
  // WebKitGTK stamps a key with the X server's time, which can run ahead of the
  // page's clock: a key cannot have come after its own handler runs.
  document.addEventListener('keydown', (event) => (pressed = Math.min(event.timeStamp, performance.now())), true);
  document.addEventListener(
    'input',
    (event) => {
      const started = pressed ?? event.timeStamp;
      pressed = undefined;
      window.__inputs += 1;
      window.__lastKey = started;
      requestAnimationFrame(() => {
        const next = performance.now() - started;
        requestAnimationFrame(() => {
          const now = performance.now();
          window.__keys.push({ next, shown: now - started, shownAt: performance.timeOrigin + now });
        });
      });
    },
    true,
  );
}

/**
 * Notes in window.__painted, at the first frame after the list shows `names`
 * once `keys` inputs have come, the time from the last key's time stamp.
 */
function watchList({ results, titles, busy, names, keys }) {
  window.__keys = [];
  window.__inputs = 0;
  window.__painted = null;
  const shows = () => {
    if (window.__inputs < keys) return false;
    const region = document.querySelector(results);
    if (busy && (region?.textContent ?? '').includes(busy)) return false;
    const rows = [...(region?.querySelectorAll(titles) ?? [])].map((title) => title.textContent);
    return JSON.stringify(rows) === JSON.stringify(names);
  };
  const check = () => {
    if (!shows()) {
      requestAnimationFrame(check);
      return;
    }
    requestAnimationFrame(() => (window.__painted = performance.now() - window.__lastKey));
  };
  check();
}

/** Counts the animation frames the page gets over `spanMs`, with the intervals between them, into window.__idle. */
function countIdleFrames(spanMs) {
  window.__idle = null;
  const stamps = [];
  const frame = (stamp) => {
    stamps.push(stamp);
    if (stamp - stamps[0] < spanMs) {
      requestAnimationFrame(frame);
      return;
    }
    window.__idle = { frames: stamps.length - 1, spanMs: stamp - stamps[0], intervals: stamps.slice(1).map((at, index) => at - stamps[index]) };
  };
  requestAnimationFrame(frame);
}

/**
 * In the page: goes to the schedule and notes in window.__arrival the time
 * from arriving to the first frame after the day view shows `cards` cards.
 */
function arriveAtSchedule(cards) {
  const at = performance.now();
  window.__arrival = { at: performance.timeOrigin + at, filled: null };
  location.hash = '#/schedule';
  const check = () => {
    if (document.querySelectorAll('.day-schedule [data-appointment-id]').length < cards) {
      requestAnimationFrame(check);
      return;
    }
    requestAnimationFrame(() => (window.__arrival.filled = performance.now() - at));
  };
  requestAnimationFrame(check);
}

/** The day view's cards today, by the page's rule: every visit of the day in the lane of an active groomer who takes appointments. */
async function todaysCards(ask) {
  const start = new Date();
  start.setHours(0, 0, 0, 0);
  const end = new Date(start);
  end.setDate(end.getDate() + 1);
  const lanes = new Set((await ask('listStaff', [])).filter((member) => member.active && member.canTakeAppointments).map(({ id }) => id));
  let count = 0;
  for (let page = 1, pages = 1; page <= pages; page += 1) {
    const answer = await ask('listAppointments', [{ startsFrom: start.toISOString(), startsBefore: end.toISOString(), page, pageSize: 200 }]);
    pages = answer.totalPages;
    count += answer.items.filter(({ groomerId }) => lanes.has(groomerId)).length;
  }
  return count;
}

/**
 * A record screen's search box (Clients or Pets), emptied by real keys for
 * every word, once the screen lists every record again.
 */
const recordScreenBox = ({ search, key, label, route, noun, words }) => ({
  ...search,
  key,
  label,
  boxLabel: search.searchLabel,
  words: chosenWords ?? words,
  async open(session) {
    if ((await session.url()).includes(`#${route}`) === false) await session.execute(`location.hash = '#${route}'`);
    await untilPage(
      session,
      `the ${noun} search box to take the focus`,
      (boxLabel) => {
        const box = document.querySelector(`input[aria-label="${boxLabel}"]`);
        box?.focus();
        return (box !== null && document.activeElement === box) || null;
      },
      this.boxLabel,
    );
    await press('ctrl+a', 'BackSpace');
    await untilPage(
      session,
      `every ${noun} listed`,
      (results, everyRecord) => new RegExp(everyRecord, 'm').test(document.querySelector(results)?.innerText ?? '') || null,
      this.results,
      `^[\\d,]+ ${noun}s?$`,
    );
    // The emptying key's own frames are done before the word's keys are counted.
    await afterTwoFrames(session);
  },
  holdsFocus(session) {
    return untilPage(session, 'the box to hold the focus', (boxLabel) => document.activeElement?.getAttribute('aria-label') === boxLabel || null, this.boxLabel);
  },
});

/** The booking panel's pet search, opened afresh on the schedule for every word. */
const bookingBox = {
  ...bookingPetSearch,
  key: 'booking',
  label: 'booking panel',
  boxLabel: 'Search for a client or pet',
  words: chosenWords ?? ['rosi', 'bella'],
  async open(session) {
    await closeDialog(session, this.dialog);
    if ((await session.url()).includes('#/schedule') === false) await session.execute("location.hash = '#/schedule'");
    await pressControl(session, 'main button', 'New appointment');
    await untilPage(session, 'the pet search to take the focus', focusIn, { name: this.dialog, label: this.boxLabel });
  },
  holdsFocus(session) {
    return untilPage(session, 'the box to hold the focus', focusIn, { name: this.dialog, label: this.boxLabel });
  },
};

const boxes = [
  recordScreenBox({ search: clientSearch, key: 'clients', label: 'Clients search', route: '/clients', noun: 'client', words: ['ross', 'bisc'] }),
  recordScreenBox({ search: petSearch, key: 'pets', label: 'Pets search', route: '/pets', noun: 'pet', words: ['mol', 'rub'] }),
  {
    ...paletteSearch,
    key: 'palette',
    label: 'palette',
    boxLabel: undefined,
    words: chosenWords ?? ['ross', 'rosi'],
    async open(session) {
      await closeDialog(session, this.dialog);
      await untilPage(session, 'the screen behind the palette', () => document.querySelector('nav') !== null || null);
      await press('ctrl+k');
      await untilPage(session, 'the palette’s box to take the focus', focusIn, { name: this.dialog });
    },
    holdsFocus(session) {
      return untilPage(session, 'the box to hold the focus', focusIn, { name: this.dialog, label: this.boxLabel });
    },
  },
  bookingBox,
  {
    ...bookingBox,
    key: 'arrival',
    label: 'booking panel opened on arriving at Schedule',
    // From another screen to the schedule, "New appointment" pressed as soon as
    // it is there and the word typed as soon as the panel has the focus: the
    // keys come while the day view is still loading and drawing its cards.
    async open(session, ask) {
      this.cards ??= await todaysCards(ask);
      await closeDialog(session, this.dialog);
      await session.execute("location.hash = '#/support'");
      await untilPage(session, 'another screen than the schedule', () => (document.querySelector('.schedule-page') === null && document.querySelector('nav') !== null) || null);
      await afterTwoFrames(session);
      await inPage(session, arriveAtSchedule, this.cards);
      await pressControl(session, 'main button', 'New appointment');
      await untilPage(session, 'the pet search to take the focus', focusIn, { name: this.dialog, label: this.boxLabel });
    },
    // From arriving to every card of the day drawn, once the word is typed.
    dayFilled: (session) => untilPage(session, 'the day view to show every card', () => window.__arrival.filled && window.__arrival),
  },
];

const onlyBoxes = process.env.TOLVANE_WINDOW_BOXES?.split(',');
const timedBoxes = boxes.filter(({ key }) => !onlyBoxes || onlyBoxes.includes(key));

/** Types `word` a key per xdotool call, `paceMs` from one call's start to the next; answers each call's wall-clock start. */
async function typeAtPace(word) {
  const sent = [];
  for (const key of word) {
    const started = Date.now();
    sent.push(started);
    await typeText(key, 0);
    await sleep(Math.max(0, started + paceMs - Date.now()));
  }
  return sent;
}

/** Types the word once into a freshly opened box; answers the page's figures and, at pace, each key from its xdotool start. */
async function typeOnce(session, box, word, names, atPace, ask) {
  await box.open(session, ask);
  await inPage(session, watchList, { results: box.results, titles: box.titles, busy: box.busy, names, keys: word.length });
  const sent = atPace ? await typeAtPace(word) : (await typeText(word, fastMs), undefined);
  const toList = await untilPage(session, `the painted list of "${word}"`, () => window.__painted);
  const keys = await untilPage(session, `the frames of all ${word.length} keys`, (count) => (window.__keys.length >= count ? window.__keys : null), word.length);
  const arrival = await box.dayFilled?.(session);
  return {
    keys,
    toList,
    fromX: sent?.map((at, index) => keys[index].shownAt - at) ?? [],
    dayFilled: arrival?.filled,
    // The keys shown before the day view showed every card.
    keysBeforeFilled: arrival ? keys.filter(({ shownAt }) => shownAt < arrival.at + arrival.filled).length : 0,
  };
}

/**
 * Whether the word lists rows other than the word without its last letter,
 * the answer a list may still show when the last key arrives: else a painted
 * list equal to the word's could be that answer's.
 */
async function listsItsOwnRows(ask, box, word, names) {
  return names.length > 0 && JSON.stringify(await box.expected(ask, word.slice(0, -1))) !== JSON.stringify(names);
}

await runWindowStory(
  'window keystrokes benchmark',
  tolvane,
  async (session, { step }) => {
    step('marking the copied shop as set up');
    const ask = (operation, args) => callRepository(session, operation, args);
    await ask('updateShopSettings', [{ firstRunComplete: true }]);
    await session.execute('window.__beforeReload = true;');
    await session.refresh();
    await untilPage(session, 'the dashboard of the large shop', () =>
      (window.__beforeReload === undefined && document.querySelector('nav') !== null && !document.body.innerText.includes('Opening Tolvane')) || null,
    );
    await session.resize(1440, 900);
    await inPage(session, instrument);
    console.log(`large shop ${shop}; ${tolvane}; ${runs} runs a word; pace ${paceMs} ms, at speed ${fastMs} ms; load average ${load()}`);
    if (backupBeside) {
      step('making a backup alone');
      await inPage(session, backUpInTurn, true);
      console.log(`a backup alone: ${seconds(await backupsMade(session))}; load average ${load()}`);
      await inPage(session, backUpInTurn, false);
    }

    for (const box of timedBoxes) {
      let typed = false;
      for (const word of box.words) {
        step(`typing "${word}" into the ${box.label}`);
        const names = await box.expected(ask, word);
        if (!(await listsItsOwnRows(ask, box, word, names))) {
          console.log(`${box.label} "${word}": skipped, as it lists no rows or the same ones as without its last letter`);
          continue;
        }
        typed = true;
        for (const [pace, atPace] of [[`at ${paceMs} ms a key`, true], [`at speed (${fastMs} ms a key)`, false]]) {
          const next = [];
          const shown = [];
          const fromX = [];
          const toList = [];
          const dayFilled = [];
          let keysBeforeFilled = 0;
          for (let run = 0; run < runs; run += 1) {
            const once = await typeOnce(session, box, word, names, atPace, ask);
            next.push(...once.keys.map((key) => key.next));
            shown.push(...once.keys.map((key) => key.shown));
            fromX.push(...once.fromX);
            toList.push(once.toList);
            if (once.dayFilled !== undefined) dayFilled.push(once.dayFilled);
            keysBeforeFilled += once.keysBeforeFilled;
          }
          const spread = (values) => `median ${ms(median(values))}, p90 ${ms(p90(values))}, worst ${ms(Math.max(...values))}`;
          console.log(
            `${box.label} "${word}" ${pace} (${names.length} rows, ${shown.length} keys): key to next frame ${spread(next)}; ` +
              `key to its frame shown (second frame) ${spread(shown)}` +
              `${fromX.length ? `; from the xdotool call's start to shown ${spread(fromX)}` : ''}; ` +
              `last key to painted list median ${ms(median(toList))}, worst ${ms(Math.max(...toList))}; ` +
              `${dayFilled.length ? `day view filled from arriving median ${ms(median(dayFilled))}, worst ${ms(Math.max(...dayFilled))}, ${keysBeforeFilled} of the keys shown before it; ` : ''}` +
              `load average ${load()}`,
          );
        }
      }
      step(`counting frames with the ${box.label} open and idle`);
      // With every word skipped, the box was never opened.
      if (!typed) await box.open(session, ask);
      await box.holdsFocus(session);
      await inPage(session, countIdleFrames, idleMs);
      const idle = await untilPage(session, 'the idle frames', () => window.__idle);
      console.log(
        `${box.label} open and idle ${(idle.spanMs / 1000).toFixed(1)} s: ${idle.frames} frames (${((idle.frames * 1000) / idle.spanMs).toFixed(1)} a second), ` +
          `interval median ${ms(median(idle.intervals))}, worst ${ms(Math.max(...idle.intervals))}; load average ${load()}`,
      );
      if (box.dialog) await closeDialog(session, box.dialog);
    }
    if (backupBeside) {
      step('waiting for the last backup beside the keys');
      console.log(`backups beside the keys, the last one ended after them: ${seconds(await backupsMade(session))}; load average ${load()}`);
    }
  },
  {
    lifetimeSeconds: 1_200,
    async prepareData(dataDir) {
      await mkdir(dataDir, { recursive: true });
      await copyFile(shop, join(dataDir, 'tolvane.sqlite3'));
    },
  },
);
