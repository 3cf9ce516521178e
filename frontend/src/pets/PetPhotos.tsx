import { Image, Plus, Star } from 'lucide-react';
import type { PetPhoto } from '../repository/records';
import { RecordPanel } from '../clients/browser/RecordScreen';

interface PetPhotosProps {
  photos: readonly PetPhoto[];
  /** Holds "Make primary" while a write runs. */
  busy: boolean;
  onAdd: () => void;
  onMakePrimary: (photo: PetPhoto) => void;
}

/** The pet's photos, one of them the profile photo. */
export function PetPhotos({ photos, busy, onAdd, onMakePrimary }: PetPhotosProps) {
  return (
    <RecordPanel
      eyebrow="FILES"
      title="Photos"
      aside={
        <button type="button" className="button" onClick={onAdd}>
          <Plus size={15} aria-hidden="true" /> Add photo
        </button>
      }
    >
      {photos.length === 0 ? (
        <p className="record-panel__empty">No photos are attached. Add a clear profile photo for fast recognition.</p>
      ) : (
        <div className="record-card-grid">
          {photos.map((photo) => (
            <div key={photo.id} className="record-card">
              <Image size={18} aria-hidden="true" />
              <span className="record-card__text">
                <strong>{photo.caption || 'Pet photo'}</strong>
                <span title={photo.path}>{photo.path}</span>
              </span>
              {photo.isPrimary ? (
                <span className="phone-list__primary">
                  <Star size={12} aria-hidden="true" /> Primary
                </span>
              ) : (
                <button type="button" className="button button--quiet" disabled={busy} onClick={() => onMakePrimary(photo)}>
                  Make primary
                </button>
              )}
            </div>
          ))}
        </div>
      )}
    </RecordPanel>
  );
}
