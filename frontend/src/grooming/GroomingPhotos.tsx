import { Camera, ImagePlus, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { useRepository } from '../repository/TolvaneProvider';
import { isDesktopShell } from '../runtime/bridge';
import { chooseAndIngestPhotos } from '../visits/ingestPhotos';
import { stageImageFiles, type StagingCounter } from '../visits/stageImageFiles';
import { WorkflowSection } from '../visits/WorkflowSection';
import type { GroomingPhoto, useGroomingDraft } from './useGroomingDraft';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

interface GroomingPhotosProps {
  appointmentId: string;
  draft: ReturnType<typeof useGroomingDraft>;
  editable: boolean;
  onError: (sentence: string) => void;
}

// This screen's own count of the photos staged since the page loaded.
const stagingCounter: StagingCounter = { next: 0 };

const buttons: ReadonlyArray<[GroomingPhoto['category'], string, ReactNode]> = [
  ['before', 'Before', <Camera key="before" size={14} aria-hidden="true" />],
  ['after', 'After', <ImagePlus key="after" size={14} aria-hidden="true" />],
];

/** Before and after photos: stored with the visit on the desktop, staged as references in a browser. */
export function GroomingPhotos({ appointmentId, draft, editable, onError }: GroomingPhotosProps) {
  const { repository } = useRepository();
  const [desktop] = useState(isDesktopShell);
  const adding = useHeldAction();

  const addFromDesktop = (category: GroomingPhoto['category']) =>
    adding.run(async () => {
      try {
        const { photos } = await chooseAndIngestPhotos(repository, appointmentId, category === 'before' ? 'before_photo' : 'after_photo');
        draft.addPhotos(photos.map(({ id, name, sizeBytes }) => ({ id, name, sizeBytes, category })));
      } catch (failure) {
        onError(failureSentence(failure, saveFailedSentence));
      }
    });

  const addFromBrowser = (category: GroomingPhoto['category'], files: File[]) => {
    const { staged, refused } = stageImageFiles(files, category, stagingCounter);
    if (refused) onError('Only image files can be staged for a grooming visit.');
    draft.addPhotos(staged.map(({ id, name, sizeBytes }) => ({ id, name, sizeBytes, category })));
  };

  return (
    <WorkflowSection eyebrow="VISIT PHOTOS" title="Before & after references">
      {!desktop && <p className="workflow-section__line">Image metadata is staged; desktop binary attachment storage is not connected in this build.</p>}
      <div className="grooming-photo-buttons">
        {buttons.map(([category, label, icon]) =>
          desktop ? (
            <button key={category} type="button" className="button" disabled={!editable || adding.busy} onClick={() => void addFromDesktop(category)}>
              {icon} {label}
            </button>
          ) : (
            <label key={category} className={editable ? 'button workflow-file-button' : 'button workflow-file-button workflow-file-button--disabled'}>
              {icon} {label}
              <input
                type="file"
                accept="image/*"
                multiple
                disabled={!editable}
                aria-label={`Add grooming ${category} photos`}
                onChange={(event) => {
                  addFromBrowser(category, Array.from(event.target.files ?? []));
                  event.target.value = '';
                }}
              />
            </label>
          ),
        )}
      </div>
      {draft.photos.length === 0 ? (
        <p className="workflow-section__line">No photo references staged in this session.</p>
      ) : (
        <ul className="workflow-photos" aria-label="Staged visit photos">
          {draft.photos.map((photo) => (
            <li key={photo.id}>
              <Camera size={14} aria-hidden="true" />
              <span>
                <strong>{photo.name}</strong>
                <small>
                  {photo.category === 'before' ? 'Before' : 'After'} · {Math.ceil(photo.sizeBytes / 1024)} KB ·{' '}
                  {desktop ? 'Stored in Tolvane' : 'Staged reference'}
                </small>
              </span>
              <button type="button" className="icon-button" aria-label={`Remove ${photo.name}`} disabled={!editable} onClick={() => draft.removePhoto(photo)}>
                <X size={14} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </WorkflowSection>
  );
}
