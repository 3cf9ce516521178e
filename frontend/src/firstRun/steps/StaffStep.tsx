import { addedStaffDraft, type StaffDraft } from '../wizardModel';
import { AddRowButton } from './AddRowButton';
import { StaffCard } from './StaffCard';
import { useRowList } from './useRowList';

interface StaffStepProps {
  staff: StaffDraft[];
  onChange: (staff: StaffDraft[]) => void;
}

export function StaffStep({ staff, onChange }: StaffStepProps) {
  const rows = useRowList(staff, onChange, addedStaffDraft);
  return (
    <div className="first-run-records">
      <AddRowButton label="Add staff" onClick={rows.add} />
      <div className="first-run-record-list">
        {staff.map((row, index) => (
          <StaffCard
            key={row.key}
            row={row}
            number={index + 1}
            removable={staff.length > 1}
            focusFirstName={row.key === rows.addedKey}
            onChange={rows.replace}
            onRemove={() => rows.remove(row.key)}
          />
        ))}
      </div>
    </div>
  );
}
