import { HeartPulse, ShieldCheck, TriangleAlert } from 'lucide-react';
import type { Pet } from '../repository/records';

/** The pet's medical, behaviour and handling notes, each only when recorded. */
export function CareNotes({ pet }: { pet: Pet }) {
  const notes = [
    { title: 'Medical notes', text: pet.medicalNotes, Icon: HeartPulse },
    { title: 'Behavior notes', text: pet.behavioralNotes, Icon: TriangleAlert },
    { title: 'Handling', text: pet.handlingInstructions, Icon: ShieldCheck },
  ].filter((note) => note.text);
  if (notes.length === 0) return null;
  return (
    <section className="workflow-care-notes" aria-label="Pet care notes">
      {notes.map(({ title, text, Icon }) => (
        <div key={title} className="workflow-care-note">
          <strong>
            <Icon size={14} aria-hidden="true" /> {title}
          </strong>
          <p>{text}</p>
        </div>
      ))}
    </section>
  );
}
