// Measures, inside the page, what makes a screen unusable in a narrow window:
// the document wider than the window, and boxes laid out side by side by a
// grid or a row of flex items that run into each other, and boxes that stick
// out of the box that holds them (a grid track too narrow for its content).

/**
 * Runs in the page. Answers `{ sideways, overlaps }`: how many pixels the
 * document is wider than the window, and, for each pair of neighbouring
 * items of a grid or flex row that overlap by more than a pixel, a line
 * naming both and the overlap's width, and a line for each box that sticks
 * out sideways of a parent that does not clip it.
 */
export function measureLayout() {
  const describe = (element) =>
    `${element.tagName.toLowerCase()}${element.className && typeof element.className === 'string' ? `.${element.className.trim().split(/\s+/).join('.')}` : ''}`;
  const laidOut = (element) => {
    const style = getComputedStyle(element);
    // Floating and sticky boxes sit over the flow on purpose.
    if (['absolute', 'fixed', 'sticky'].includes(style.position) || style.display === 'none') return false;
    if (style.visibility === 'hidden' || element.classList.contains('sr-only')) return false;
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const found = [];
  const content = document.querySelector('.app-content') ?? document.body;
  for (const container of content.querySelectorAll('*')) {
    const style = getComputedStyle(container);
    if (laidOut(container) && style.overflowX === 'visible') {
      const outer = container.getBoundingClientRect();
      for (const child of [...container.children].filter(laidOut)) {
        const inner = child.getBoundingClientRect();
        const escape = Math.max(inner.right - outer.right, outer.left - inner.left);
        if (escape > 1) found.push(`${describe(child)} sticks out of ${describe(container)}: ${Math.round(escape)}px`);
      }
    }
    const arranges =
      style.display.endsWith('grid') || (style.display.endsWith('flex') && style.flexDirection.startsWith('row'));
    if (!arranges) continue;
    const items = [...container.children].filter(laidOut);
    for (let i = 0; i < items.length; i += 1) {
      const a = items[i].getBoundingClientRect();
      for (let j = i + 1; j < items.length; j += 1) {
        const b = items[j].getBoundingClientRect();
        const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (across > 1 && down > 1) {
          found.push(`${describe(items[i])} × ${describe(items[j])}: ${Math.round(across)}px`);
        }
      }
    }
  }
  return { sideways: document.documentElement.scrollWidth - window.innerWidth, overlaps: found };
}

/**
 * Runs in the page. Answers a line for each text that does not fit its box:
 * one that runs out of it into whatever stands beside it, one cut without an
 * ellipsis or without a `title` that shows the whole text, and any clock time
 * cut at all (a time tells two visits of one pet apart).
 */
export function measureCutTexts() {
  const clockTime = /\d{1,2}:\d{2}\s?[AP]M/;
  const found = [];
  for (const element of document.querySelectorAll('.app-shell *')) {
    const ownText = [...element.childNodes]
      .filter((node) => node.nodeType === Node.TEXT_NODE)
      .map((node) => node.textContent)
      .join('')
      .trim();
    if (ownText === '' || element.scrollWidth <= element.clientWidth + 1) continue;
    const style = getComputedStyle(element);
    // A box that scrolls shows the rest of its text; a form control is the user's to type in.
    if (['auto', 'scroll'].includes(style.overflowX) || element.matches('input, textarea, select, .sr-only')) continue;
    const text = element.textContent.trim();
    const where = `${element.tagName.toLowerCase()}${typeof element.className === 'string' && element.className ? `.${element.className.trim().split(/\s+/).join('.')}` : ''} "${text.slice(0, 40)}"`;
    if (style.overflowX === 'visible') found.push(`${where} runs out of its box`);
    else if (clockTime.test(text)) found.push(`${where} cuts a time`);
    else if (style.textOverflow !== 'ellipsis' || element.title !== text) found.push(`${where} is cut without an ellipsis and its title`);
  }
  return found;
}

/**
 * Runs in the page. Answers a line for each label of the service revenue
 * chart's name axis that takes more than two lines, reaches into the bars,
 * or overlaps the next label.
 */
export function measureChartLabels() {
  const chart = document.querySelector('.report-chart');
  const axis = chart?.querySelector('.recharts-yAxis .recharts-cartesian-axis-line');
  if (!chart || !axis) return ['no service revenue chart'];
  const lineHeight = 16;
  const labels = [...chart.querySelectorAll('.recharts-yAxis-tick-labels .report-chart__name, .recharts-yAxis-tick-labels text')];
  if (labels.length === 0) return ['no service names on the chart'];
  const boxes = labels.map((label) => ({ name: label.textContent.trim(), box: label.getBoundingClientRect() }));
  const axisLeft = axis.getBoundingClientRect().left;
  const found = [];
  boxes.forEach(({ name, box }, index) => {
    if (box.height > 2 * lineHeight + 2) found.push(`"${name}" takes ${Math.round(box.height)}px of height`);
    if (box.right > axisLeft + 1) found.push(`"${name}" reaches ${Math.round(box.right - axisLeft)}px into the bars`);
    const next = boxes[index + 1]?.box;
    if (next && next.top < box.bottom - 1) found.push(`"${name}" overlaps the next label by ${Math.round(box.bottom - next.top)}px`);
  });
  return found;
}

/**
 * Runs in the page. Answers the name of each control of the screen drawn
 * under the side panel `panel` selects (a panel beside the screen that
 * leaves it usable, such as the schedule's inspector): the part of a control
 * its scrollers leave in sight must lie clear of the panel, or the keyboard
 * reaches a control nobody sees.
 */
export function controlsUnderPanel(panel) {
  const side = document.querySelector(panel).getBoundingClientRect();
  const found = [];
  for (const control of document.querySelectorAll('#main-content :is(a[href], button, input, select, textarea, [tabindex])')) {
    if (control.closest(panel)) continue;
    const box = control.getBoundingClientRect();
    let [left, top, right, bottom] = [box.left, box.top, box.right, box.bottom];
    for (let parent = control.parentElement; parent !== null; parent = parent.parentElement) {
      const style = getComputedStyle(parent);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const clip = parent.getBoundingClientRect();
      [left, top, right, bottom] = [Math.max(left, clip.left), Math.max(top, clip.top), Math.min(right, clip.right), Math.min(bottom, clip.bottom)];
    }
    const across = Math.min(right, side.right) - Math.max(left, side.left);
    const down = Math.min(bottom, side.bottom) - Math.max(top, side.top);
    if (across > 1 && down > 1) found.push((control.getAttribute('aria-label') ?? control.textContent).trim());
  }
  return found;
}
