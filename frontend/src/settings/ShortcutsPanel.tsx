import { Keyboard } from 'lucide-react';
import { SettingsCardHeading } from './SettingsCardHeading';

// Each entry: the key combinations that do the same thing, then what they do.
const shortcuts: ReadonlyArray<[combinations: string[][], what: string]> = [
  [[['Ctrl', 'K'], ['Ctrl', 'Shift', 'K']], 'Search clients, pets and appointments from any screen'],
  [[['↑'], ['↓']], 'Move through the search results'],
  [[['Enter']], 'Open the chosen search result'],
  [[['Esc']], 'Close the search, a dialog or a side panel'],
  [[['Tab']], 'Move to the next control; inside a dialog the focus stays in the dialog'],
  [[['Shift', 'Tab']], 'Move to the previous control'],
];

/** The keyboard shortcuts of the page, opened by the sidebar's help link. */
export function ShortcutsPanel() {
  return (
    <section className="settings-card">
      <SettingsCardHeading
        icon={Keyboard}
        title="Keyboard shortcuts"
        description="Work the front desk from the keyboard. For anything else, open Help to contact Tolvane support."
      />
      <dl className="settings-shortcuts">
        {shortcuts.map(([combinations, what]) => (
          <div key={what}>
            <dt>
              {combinations.map((keys, alternative) => (
                <span key={keys.join('+')}>
                  {alternative > 0 && ' or '}
                  {keys.map((key, index) => (
                    <span key={key}>
                      {index > 0 && ' + '}
                      <kbd>{key}</kbd>
                    </span>
                  ))}
                </span>
              ))}
            </dt>
            <dd>{what}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
