import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { AttachmentCategory, Id } from '../repository/records';
import { fileNameOfPath } from './visitFacts';

/** A chosen photo as the repository stored it. */
export interface IngestedPhoto {
  id: Id;
  name: string;
  mediaType: string;
  sizeBytes: number;
}

/**
 * Opens the desktop image chooser and stores each chosen file with the visit, in
 * order. A failure rejects the whole choice (files already stored stay stored).
 */
export async function chooseAndIngestPhotos(
  repository: TolvaneRepository,
  appointmentId: Id,
  category: AttachmentCategory,
): Promise<{ chosen: number; photos: IngestedPhoto[] }> {
  const { choosePhotoFiles } = await import('../helpers/files');
  const paths = await choosePhotoFiles(true);
  const photos: IngestedPhoto[] = [];
  for (const sourcePath of paths) {
    const attachment = await repository.ingestAttachment({ entityType: 'appointment', entityId: appointmentId, category, sourcePath });
    photos.push({
      id: attachment.id,
      name: fileNameOfPath(sourcePath),
      mediaType: attachment.mediaType,
      sizeBytes: attachment.byteSize,
    });
  }
  return { chosen: paths.length, photos };
}
