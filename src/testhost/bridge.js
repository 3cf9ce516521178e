// The page's bridge under the test host: every invoke travels as one HTTP
// request to this origin, authorised by the per-run token the host printed in
// its ready line (?token=...). The token is kept for the tab's session so that
// reloads and in-page navigation keep working without it in the address.
(() => {
  const storageKey = 'tolvane.testHostToken';
  const fromAddress = new URLSearchParams(window.location.search).get('token');
  if (fromAddress) window.sessionStorage.setItem(storageKey, fromAddress);
  const token = fromAddress || window.sessionStorage.getItem(storageKey) || '';

  // Each reply is read whole and parsed once, as the window's bridge parses
  // its reply text: response.json() decodes as the bytes arrive, in many
  // small tasks on the page's thread, and costs more on a large answer.
  const utf8 = new TextDecoder();

  // Resolves with the command's value; rejects with one sentence (a string),
  // as the window's bridge does.
  async function invoke(command, args = {}) {
    let response;
    try {
      response = await fetch('/__ipc/' + encodeURIComponent(command), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Tolvane-Token': token },
        body: JSON.stringify(args),
      });
    } catch (error) {
      throw `The test host could not be reached for ${command}: ${error.message}`;
    }
    if (!response.ok) throw `The test host refused ${command} (HTTP ${response.status}).`;
    const answer = JSON.parse(utf8.decode(await response.arrayBuffer()));
    if (answer.ok) return answer.value;
    throw answer.error;
  }

  window.__TOLVANE_BRIDGE__ = Object.freeze({ invoke });
})();
