import { Keyboard } from 'lucide-react';
import { SettingsCardHeading } from './SettingsCardHeading';

const shortcuts: ReadonlyArray<[keys: string[], what: string]> = [
  [['Ctrl', 'K'], 'Search clients, pets and appointments from any screen'],
  [['↑', '↓'], 'Move through the search results'],
  [['Enter'], 'Open the chosen search result'],
  [['Esc'], 'Close the search, a dialog or a side panel'],
  [['Tab'], 'Move to the next control; inside a dialog the focus stays in the dialog'],
  [['Shift', 'Tab'], 'Move to the previous control'],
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
        {shortcuts.map(([keys, what]) => (
          <div key={what}>
            <dt>
              {keys.map((key, index) => (
                <span key={key}>
                  {index > 0 && ' + '}
                  <kbd>{key}</kbd>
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
