/**
 * A check box that shows a value decided elsewhere (a staff member's lane
 * follows the role): announced as read-only, and a click changes nothing.
 */
export function ReadOnlyCheckbox({ checked, describedBy }: { checked: boolean; describedBy: string }) {
  return (
    <input
      type="checkbox"
      checked={checked}
      readOnly
      aria-readonly="true"
      aria-describedby={describedBy}
      onClick={(event) => event.preventDefault()}
    />
  );
}
