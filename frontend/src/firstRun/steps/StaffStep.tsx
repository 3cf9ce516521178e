import { Plus } from 'lucide-react';
import { useState } from 'react';
import { addedStaffDraft, type StaffDraft } from '../wizardModel';
import { StaffCard } from './StaffCard';

interface StaffStepProps {
  staff: StaffDraft[];
  onChange: (staff: StaffDraft[]) => void;
}

export function StaffStep({ staff, onChange }: StaffStepProps) {
  // A member added by the owner takes the focus on its first name.
  const [addedKey, setAddedKey] = useState<string>();
  const add = () => {
    const row = addedStaffDraft();
    setAddedKey(row.key);
    onChange([...staff, row]);
  };
  return (
    <div className="first-run-records">
      <div className="first-run-toolbar">
        <button type="button" className="secondary-button first-run-add" onClick={add}>
          <Plus size={15} aria-hidden="true" />
          Add staff
        </button>
      </div>
      <div className="first-run-record-list">
        {staff.map((row, index) => (
          <StaffCard
            key={row.key}
            row={row}
            number={index + 1}
            removable={staff.length > 1}
            focusFirstName={row.key === addedKey}
            onChange={(changed) => onChange(staff.map((current) => (current.key === row.key ? changed : current)))}
            onRemove={() => onChange(staff.filter((current) => current.key !== row.key))}
          />
        ))}
      </div>
    </div>
  );
}
